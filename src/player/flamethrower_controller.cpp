/*
 * Runs the flame as a state that is switched on and off, not as single shots. Update turns the
 * current firing state into heat and sets or clears the overheat lock; LateUpdate then reads the
 * joystick and that lock to start or stop the particles. No ammunition is spent.
 */
#include "player/flamethrower_controller.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/particles/particle_system.h"
#include "platform/scene/type_builder.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "player/player_controller.h"

namespace sb {

SB_REGISTER_COMPONENT(FlamethrowerController) {
    type.Base<Firearm>()
        .Field(SB_FIELD(flameParticles))
        .Field(SB_FIELD(overheatFillImage))
        .Field(SB_FIELD(playerController))
        .Field(SB_FIELD(overheatTime))
        .Field(SB_FIELD(overheatTimer));
}

namespace {

constexpr float kFireDeflection = 0.2f;

}  // namespace

void FlamethrowerController::Awake() {
    StopShooting();
}

void FlamethrowerController::OnEnable() {
    // Only the stream is reset. Heat and the lock carry over, so switching the weapon off and on
    // does not cool it.
    StopShooting();
}

void FlamethrowerController::Update() {
    CheckForOverHeating();
}

void FlamethrowerController::LateUpdate() {
    CheckForIsShooting();
}

void FlamethrowerController::CheckForOverHeating() {
    const float dt = GetEngine().Time().deltaTime;
    if (isShooting) {
        overheatTimer += dt;
    } else if (overheatTimer > 0.0f) {
        overheatTimer = std::clamp(overheatTimer - dt, 0.0f, overheatTime);
    }
    // Between the two limits the lock keeps its value: at 1.5 of 3 seconds the weapon fires if it
    // was heating up, but stays blocked if it was cooling from an overheat.
    if (overheatTimer <= 0.0f) overheated = false;
    if (overheatTimer >= overheatTime) overheated = true;
    if (overheatFillImage) {
        // A zero overheatTime shows a full gauge instead of dividing by zero.
        const float heat = overheatTime > 0.0f ? overheatTimer / overheatTime : 1.0f;
        overheatFillImage->SetFillAmount(std::clamp(heat, 0.0f, 1.0f));
    }
}

void FlamethrowerController::CheckForIsShooting() {
    const Joystick* stick = playerController ? playerController->shootingJoystick : nullptr;
    if (!stick || !stick->IsDeflected(kFireDeflection) || overheated) {
        StopShooting();
        return;
    }
    // Keeps Play from being called again on each frame of a held joystick.
    if (isShooting) return;
    Shoot();
    if (overheated) StopShooting();
}

void FlamethrowerController::Shoot() {
    isShooting = true;
    if (flameParticles) flameParticles->Play();
}

void FlamethrowerController::StopShooting() {
    isShooting = false;
    if (flameParticles) flameParticles->Stop();
}

}  // namespace sb
