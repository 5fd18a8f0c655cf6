/*
 * Moves the camera's object in each physics step so that the target drifts toward the middle of
 * the view. FixedUpdate turns the target's offset from the view centre into a goal position, and
 * SmoothDamp covers part of the way there, keeping its velocity between steps. Start has to store
 * the depth before the first step, since both the view centre and the goal use it.
 */
#include "player/smooth_follow_2d.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/camera_shake.h"
#include "platform/scene/type_builder.h"
#include "state/game_names.h"

namespace sb {

SB_REGISTER_COMPONENT(SmoothFollow2D) {
    type.Field(SB_FIELD(followTarget))
        .Field(SB_FIELD(dampTime))
        .Field(SB_FIELD(mainCamera))
        .Operation("ShakeCamera", &SmoothFollow2D::ShakeCamera);
}

namespace {

// Keeps the division in SmoothDamp finite when dampTime is zero or negative.
constexpr float kShortestDampTime = 0.0001f;
constexpr float kShakeMagnitude = 4.0f;
constexpr float kShakeRoughness = 4.0f;
constexpr float kShakeFadeIn = 0.1f;
constexpr float kShakeFadeOut = 3.0f;

float Dot(Vector3 a, Vector3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

}  // namespace

void SmoothFollow2D::Awake() {
    if (!followTarget) followTarget = GetEngine().FindWithTag(names::kPlayerTag);
}

void SmoothFollow2D::Start() {
    cameraZ = GetTransform().Position().z;
}

void SmoothFollow2D::FixedUpdate() {
    SceneObject* target = followTarget.Get();
    if (!target) return;
    Transform& self = GetTransform();
    const Vector3 position = self.Position();
    const Vector3 centre =
        mainCamera ? mainCamera->ViewportToWorldPoint({0.5f, 0.5f, cameraZ}) : position;
    const Vector3 d = position + (target->GetTransform().Position() - centre);
    // The depth is pinned to cameraZ, so only x and y follow the target.
    const Vector3 goal{d.x, d.y, cameraZ};
    self.SetPosition(SmoothDamp(position, goal, GetEngine().Time().deltaTime));
}

Vector3 SmoothFollow2D::SmoothDamp(Vector3 current, Vector3 goal, float dt) {
    const float t = std::max(kShortestDampTime, dampTime);
    const float omega = 2.0f / t;
    const float x = omega * dt;
    // A rational approximation of exp(-x): with dampTime 0.15 and dt 0.02, x is about 0.267 and e
    // about 0.766.
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vector3 change = current - goal;
    const Vector3 temp = (velocity + change * omega) * dt;
    velocity = (velocity - temp * omega) * e;
    Vector3 next = goal + (change + temp) * e;
    // A positive product means the step went past the goal; landing on it and dropping the
    // velocity prevents a swing back.
    if (Dot(goal - current, next - goal) > 0.0f) {
        next = goal;
        velocity = {};
    }
    return next;
}

void SmoothFollow2D::ShakeCamera() {
    CameraShake* shake = CameraShake::Instance(GetEngine());
    if (!shake) {
        Log::Info("Camera shaker instance is null");
        return;
    }
    shake->ShakeOnce(kShakeMagnitude, kShakeRoughness, kShakeFadeIn, kShakeFadeOut);
}

}  // namespace sb
