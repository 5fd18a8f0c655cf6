#pragma once

// Private to the physics world: conversions between the engine's values and Box2D's.

#include <box2d/b2_math.h>

#include <cmath>
#include <cstring>

#include "platform/core/math.h"

namespace sb {

inline b2Vec2 ToB2(Vector2 v) {
    return {v.x, v.y};
}
inline Vector2 FromB2(b2Vec2 v) {
    return {v.x, v.y};
}

// Box2D stops the program on values that are not finite, so values from code that are not
// (a division by zero upstream) are ignored: the body or collider keeps its last good value.
inline bool IsFinite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
inline bool IsFinite(float f) {
    return std::isfinite(f);
}

/// Equality that also holds for two equal values that are not numbers, so that a bad value is
/// seen as one change and not as a change at every step.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace sb
