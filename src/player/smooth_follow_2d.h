#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/weak.h"

namespace sb {

class Camera;
class SceneObject;

/// Keeps the followed object in the middle of the camera's view, trailing it with a critically
/// damped smoothing in the physics step, and starts a camera shake on request.
class SmoothFollow2D : public Component {
  public:
    /// The object followed; the object tagged "Player" when the scene leaves it unset.
    Weak<SceneObject> followTarget;
    /// Roughly the seconds the view takes to catch up.
    float dampTime = 0.15f;
    Camera* mainCamera = nullptr;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    /// One strong shake, when the shake effect is there.
    void ShakeCamera();

  private:
    /// Critically damped step from `current` toward `goal` over `dt` seconds.
    Vector3 SmoothDamp(Vector3 current, Vector3 goal, float dt);

    /// The smoothing's velocity, carried from step to step.
    Vector3 velocity;
    /// The camera's depth, kept for the scene's life.
    float cameraZ = 0.0f;
};

}  // namespace sb
