#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/core/math.h"

namespace sb {

/// Live particles in flat arrays, one entry per particle in each; removal moves the last
/// particle into the gap, so the order is not kept.
class ParticleBuffer {
  public:
    size_t Size() const { return x_.size(); }
    bool Empty() const { return x_.empty(); }
    void Reserve(size_t count);
    void Add(Vector2 position, Vector2 velocity, float lifetime);
    void Remove(size_t index);
    void Clear();

    Vector2 Position(size_t i) const { return {x_[i], y_[i]}; }
    void SetPosition(size_t i, Vector2 p) {
        x_[i] = p.x;
        y_[i] = p.y;
    }
    Vector2 Velocity(size_t i) const { return {vx_[i], vy_[i]}; }
    void SetVelocity(size_t i, Vector2 v) {
        vx_[i] = v.x;
        vy_[i] = v.y;
    }
    /// Seconds since the particle was emitted.
    float Age(size_t i) const { return age_[i]; }

    /// The arrays themselves, for drawing and for the step's tight loops.
    std::span<float> X() { return x_; }
    std::span<float> Y() { return y_; }
    std::span<float> VelocityX() { return vx_; }
    std::span<float> VelocityY() { return vy_; }
    std::span<float> Ages() { return age_; }
    std::span<const float> X() const { return x_; }
    std::span<const float> Y() const { return y_; }
    std::span<const float> Ages() const { return age_; }
    std::span<const float> Lifetimes() const { return lifetime_; }

  private:
    std::vector<float> x_, y_, vx_, vy_, age_, lifetime_;
};

}  // namespace sb
