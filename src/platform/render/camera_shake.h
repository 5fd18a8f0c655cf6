#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sb {

class Engine;

/// Shakes the view of the camera on its object: each shake is a smooth noise offset whose
/// strength rises over its fade-in time, then falls to nothing over its fade-out time, on game
/// time. Shakes started together add up. The offset is kept here and applied to the drawn view
/// (Camera::ViewPosition), never to the transform, so whatever moves the camera object (a
/// follow in FixedUpdate or LateUpdate) does not overwrite it.
///
/// The game has one shake effect: the first live CameraShake is the Instance.
class CameraShake : public Component {
  public:
    /// World units of offset per unit of magnitude, across and up.
    Vector2 positionInfluence{0.15f, 0.15f};
    /// Degrees of roll per unit of magnitude.
    float rotationInfluence = 1.0f;

    /// Starts one shake. `magnitude` scales the offset, `roughness` is how fast the noise
    /// moves (roughly direction changes per second), the fade times are in game seconds.
    void ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime);
    /// Ends every shake at once.
    void StopAll();

    Vector2 PositionOffset() const { return positionOffset_; }
    float RotationOffset() const { return rotationOffset_; }
    bool IsShaking() const { return !shakes_.empty(); }
    int ActiveShakes() const { return static_cast<int>(shakes_.size()); }

    /// The shake effect of the running game, or null when no CameraShake is live.
    static CameraShake* Instance(Engine& engine);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    struct Shake {
        float magnitude;
        float roughness;
        float fadeInTime;
        float fadeOutTime;
        float age = 0.0f;
        float noiseTime = 0.0f;
        uint64_t seed = 0;
    };
    static float Strength(const Shake& shake);
    void Recompute();

    std::vector<Shake> shakes_;
    Vector2 positionOffset_;
    float rotationOffset_ = 0.0f;
    uint64_t shakesStarted_ = 0;
};

}  // namespace sb
