#pragma once

#include <cmath>

namespace sb {

/// 2D vector in world units (one unit is one grid cell of a level map).
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float xValue, float yValue) : x(xValue), y(yValue) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    Vector2& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vector2&) const = default;

    float Magnitude() const { return std::sqrt(x * x + y * y); }
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    /// Unit vector in the same direction; the zero vector stays zero.
    Vector2 Normalized() const {
        const float m = Magnitude();
        return m > 1e-6f ? *this / m : Vector2{};
    }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
};

constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

/// 3D vector; positions carry z for drawing order, the game itself works in x and y.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float xValue, float yValue, float zValue = 0.0f)
        : x(xValue), y(yValue), z(zValue) {}
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y) {}  // NOLINT: widening is what callers want

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vector3&) const = default;
    constexpr Vector2 XY() const { return {x, y}; }
    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
};

/// Colour with floating-point channels where 1 is full; channels may exceed 1.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    constexpr bool operator==(const Color&) const = default;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;
constexpr float kRadiansToDegrees = 180.0f / 3.14159265358979323846f;
/// 180/pi rounded to seven digits, a hair above kRadiansToDegrees: what aim and facing angles
/// are computed with, so that they match the game's tuned values to the last bit.
constexpr float kAtanToDegrees = 57.29578f;

/// `v` turned counter-clockwise by `degrees`.
inline Vector2 Rotate(Vector2 v, float degrees) {
    const float r = degrees * kDegreesToRadians;
    // Most objects are not turned: cos and sin of a zero angle (of either sign) are known.
    const float c = r == 0.0f ? 1.0f : std::cos(r);
    const float s = r == 0.0f ? r : std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace sb
