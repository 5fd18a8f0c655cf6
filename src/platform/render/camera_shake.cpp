/*
 * Adds up running shakes into one offset and one roll, which the camera reads when drawing.
 * ShakeOnce only queues a shake; Update ages them by the frame's time, drops the finished ones and
 * has Recompute sum the rest, so a new shake shows from the next Update. The RenderSystem service
 * keeps the shared instance, offered and withdrawn as components are enabled and disabled.
 */
#include "platform/render/camera_shake.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/render/render_system.h"
#include "platform/scene/type_builder.h"

namespace sb {

SB_REGISTER_COMPONENT(CameraShake) {
    type.Field(SB_FIELD(positionInfluence))
        .Field(SB_FIELD(rotationInfluence))
        .Operation("StopAll", &CameraShake::StopAll);
}

namespace {

// A SplitMix64 step: neighbouring inputs, such as shake counts 1 and 2, give values that look
// unrelated.
uint64_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

/// A gradient in -1..1 for lattice point `i` of one noise channel.
float Gradient(uint64_t seed, int64_t i) {
    const uint64_t h = Mix(seed ^ Mix(static_cast<uint64_t>(i)));
    // The top 24 bits, which a float holds exactly, run from 0 to just under 2 after the division,
    // so the result is -1 up to just under 1.
    return static_cast<float>(h >> 40) / static_cast<float>(1ull << 23) - 1.0f;
}

/// One-dimensional gradient noise: smooth, about -1..1, zero at whole numbers.
float SmoothNoise(uint64_t seed, float t) {
    const float cell = std::floor(t);
    const float f = t - cell;
    const auto i = static_cast<int64_t>(cell);
    const float a = Gradient(seed, i) * f;
    const float b = Gradient(seed, i + 1) * (f - 1.0f);
    // The fade runs from 0 to 1 and is flat at both ends, so cells join smoothly. At f = 0.5 it is
    // 0.5, and the noise is half the difference of the two gradients.
    const float fade = f * f * f * (f * (f * 6.0f - 15.0f) + 10.0f);
    return 2.0f * (a + (b - a) * fade);
}

}  // namespace

void CameraShake::ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime) {
    Shake shake{magnitude, std::max(0.0f, roughness), std::max(0.0f, fadeInTime),
                std::max(0.0f, fadeOutTime)};
    // Seeded by count, not from the game's random source, so shaking never shifts game draws.
    shake.seed = Mix(++shakesStarted_);
    // Start between lattice points, where the noise is not zero.
    shake.noiseTime = 0.5f;
    shakes_.push_back(shake);
}

void CameraShake::StopAll() {
    shakes_.clear();
    Recompute();
}

float CameraShake::Strength(const Shake& shake) {
    // With a fade-in of 0.5 and a fade-out of 2, strength is 0.5 at age 0.25, 1 at 0.5 and 0.5
    // again at 1.5. A zero fade-in skips this line, so nothing is divided by zero.
    if (shake.age < shake.fadeInTime) return shake.age / shake.fadeInTime;
    const float out = shake.age - shake.fadeInTime;
    if (shake.fadeOutTime <= 0.0f) return 0.0f;
    return std::max(0.0f, 1.0f - out / shake.fadeOutTime);
}

void CameraShake::Update() {
    if (shakes_.empty()) return;
    const float dt = GetEngine().Time().deltaTime;
    for (Shake& s : shakes_) {
        s.age += dt;
        s.noiseTime += dt * s.roughness;
    }
    // Strength is also zero at the very start of a fade-in, so the age test keeps a new shake from
    // being dropped.
    std::erase_if(shakes_,
                  [](const Shake& s) { return s.age >= s.fadeInTime && Strength(s) <= 0.0f; });
    // This also runs when the last shake has just gone, which brings the offsets back to zero
    // before the early return above takes over.
    Recompute();
}

void CameraShake::Recompute() {
    Vector2 offset;
    float roll = 0.0f;
    for (const Shake& s : shakes_) {
        const float amount = s.magnitude * Strength(s);
        // Seeds one apart give across, up and roll their own noise.
        offset.x += SmoothNoise(s.seed, s.noiseTime) * amount * positionInfluence.x;
        offset.y += SmoothNoise(s.seed + 1, s.noiseTime) * amount * positionInfluence.y;
        roll += SmoothNoise(s.seed + 2, s.noiseTime) * amount * rotationInfluence;
    }
    positionOffset_ = offset;
    rotationOffset_ = roll;
}

CameraShake* CameraShake::Instance(Engine& engine) {
    return engine.Service<RenderSystem>().ShakeInstance();
}

void CameraShake::OnEnable() {
    GetEngine().Service<RenderSystem>().OfferShakeInstance(*this);
}

void CameraShake::OnDisable() {
    StopAll();
    GetEngine().Service<RenderSystem>().WithdrawShakeInstance(*this);
}

}  // namespace sb
