#include "player/player_controller.h"

#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/scene_object.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/ui/joystick.h"
#include "platform/ui/slider.h"

#include "platform/scene/type_builder.h"

namespace sb {

SB_REGISTER_COMPONENT(PlayerController) {
    type.Field("moveSpeed", &PlayerController::moveSpeed)
        .Field("finishedLoadingEvent", &PlayerController::finishedLoadingEvent)
        .Field("rb", &PlayerController::rb)
        .Field("startingHealth", &PlayerController::startingHealth)
        .Field("audioSource", &PlayerController::audioSource)
        .Field("movementJoystick", &PlayerController::movementJoystick)
        .Field("shootingJoystick", &PlayerController::shootingJoystick)
        .Field("Healthbar", &PlayerController::Healthbar)
        .Field("nextLevelArrow", &PlayerController::nextLevelArrow)
        .Operation("CollectHealth", &PlayerController::CollectHealth)
        .Operation("PlayerFinishedLoading", &PlayerController::PlayerFinishedLoading)
        .Operation("LockPlayer", &PlayerController::LockPlayer)
        .Operation("LevelCompleted", &PlayerController::LevelCompleted)
        .Message("TakeDamage", &PlayerController::TakeDamage);
}

void PlayerController::Awake() {}
void PlayerController::Start() {}
void PlayerController::Update() {}
void PlayerController::FixedUpdate() {}
void PlayerController::TakeDamage(float) {}
void PlayerController::CollectHealth(int) {}
void PlayerController::PlayerFinishedLoading() {}
void PlayerController::LockPlayer() {}
void PlayerController::LevelCompleted() {}

}  // namespace sb
