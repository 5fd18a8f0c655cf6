/*
 * Passes a hit on the player to the camera's follow as a shake, after checking the amount, god
 * mode and any shake still running.
 */
#include "player/hurt_camera_shake.h"

#include "platform/core/engine.h"
#include "platform/render/camera_shake.h"
#include "platform/scene/type_builder.h"
#include "player/smooth_follow_2d.h"
#include "state/game_names.h"
#include "state/global_controller.h"

namespace sb {

SB_REGISTER_COMPONENT(HurtCameraShake) {
    type.Field(SB_FIELD(cameraFollow))
        .Message(names::kTakeDamageMessage, &HurtCameraShake::TakeDamage);
}

void HurtCameraShake::Start() {
    if (!cameraFollow)
        cameraFollow.Reset(FindComponentWithTag<SmoothFollow2D>(names::kMainCameraTag));
}

void HurtCameraShake::TakeDamage(float damage) {
    SmoothFollow2D* follow = cameraFollow.Get();
    // Written as a negation so that a NaN amount is turned away too.
    if (!(damage > 0.0f) || !follow) return;
    if (GlobalController::instance && GlobalController::instance->godMode) return;
    const CameraShake* shake = CameraShake::Instance(GetEngine());
    // With no CameraShake instance, the hit still reaches the follow.
    if (shake && shake->IsShaking()) return;
    follow->ShakeCamera();
}

}  // namespace sb
