/*
 * Drives the player's body from two joysticks and keeps its health. Awake finds the components,
 * the exit and the level controller; health means nothing until the gun controller has restored
 * the weapons and calls PlayerFinishedLoading, which reads the save record. From then on damage
 * and healing both pass through UpdateHealth, which shows the value and calls Die at zero or
 * below. A death during a lock is held back, and Update delivers it once playerLocked is false
 * again.
 */
#include "player/player_controller.h"

#include <algorithm>
#include <cmath>

#include "level/doorway.h"
#include "level/level_controller.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/render/hit_flash.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/type_builder.h"
#include "platform/ui/joystick.h"
#include "platform/ui/slider.h"
#include "player/player_gun_controller.h"
#include "state/damage_amount.h"
#include "state/game_names.h"
#include "state/global_controller.h"

namespace sb {

SB_REGISTER_COMPONENT(PlayerController) {
    type.Field(SB_FIELD(moveSpeed))
        .Field(SB_FIELD(finishedLoadingEvent))
        .RequiredField(SB_FIELD(rb))
        .Field(SB_FIELD(startingHealth))
        .Field(SB_FIELD(audioSource))
        .RequiredField(SB_FIELD(movementJoystick))
        .RequiredField(SB_FIELD(shootingJoystick))
        .Field(SB_FIELD(Healthbar))
        .Field(SB_FIELD(nextLevelArrow))
        .Operation("CollectHealth", &PlayerController::CollectHealth)
        .Operation("PlayerFinishedLoading", &PlayerController::PlayerFinishedLoading)
        .Operation("LockPlayer", &PlayerController::LockPlayer)
        .Operation("LevelCompleted", &PlayerController::LevelCompleted)
        .Message(names::kTakeDamageMessage, &PlayerController::TakeDamage);
}

namespace {

// Below the gun controller's 0.2 for firing, so a stick held between the two turns the player
// without a shot.
constexpr float kTurnDeflection = 0.1f;
constexpr float kArrowStopDistance = 2.0f;
constexpr int kFirstLevelWithArrow = 3;
// The engine's colours run 0 to 1; the hit tint's red is 255 on that scale on purpose.
constexpr Color kHitTint{255.0f, 0.0f, 0.0f, 0.75f};

/// The rotation `fraction` of the way from `from` to `to` along the shorter arc, as a
/// spherical interpolation of two turns in the screen plane.
float SlerpDegrees(float from, float to, float fraction) {
    if (fraction >= 1.0f) return to;
    if (fraction <= 0.0f) return from;
    // Example: from 350 to 10 the difference is -340, which becomes 20, so half way is 360 and not
    // 180. The result is not wrapped back into 0 to 360.
    float delta = std::fmod(to - from, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    if (delta < -180.0f) delta += 360.0f;
    return from + delta * fraction;
}

}  // namespace

void PlayerController::Awake() {
    if (nextLevelArrow) nextLevelArrow->SetActive(false);
    anim = GetComponent<Animator>();
    spriteRenderer = GetComponent<SpriteRenderer>();
    if (spriteRenderer) originalColor = spriteRenderer->color;
    playerGunController = GetComponent<PlayerGunController>();
    FindExit();
    levelController = FindComponentWithTag<LevelController>(names::kLevelControllerTag);
    if (levelController) Listen(levelController->levelOverEvent, &PlayerController::LevelCompleted);
}

void PlayerController::FindExit() {
    for (Doorway* doorway : GetEngine().FindObjectsOfType<Doorway>()) {
        if (doorway->progression == Progression::Forward) {
            exitPosition = doorway->GetTransform().Position();
            return;
        }
    }
}

void PlayerController::Start() {
    playerLocked = false;
}

void PlayerController::Update() {
    if (playerLocked) return;
    // Health that ran out while a cutscene, a dialogue or a prompt held the player ends the
    // level as soon as the hold is over, not at the next hit.
    if (healthLoaded && health <= 0.0f && !lostLevel) Die();
    if (playerLocked) return;
    if (movementJoystick) movement = {movementJoystick->Horizontal(), movementJoystick->Vertical()};
    if (shootingJoystick) {
        const float aimAngle =
            std::atan2(shootingJoystick->Vertical(), shootingJoystick->Horizontal()) *
            kAtanToDegrees;
        // A stick at rest would give angle 0, so small deflections are ignored and the player
        // keeps facing the way last aimed.
        if (shootingJoystick->IsDeflected(kTurnDeflection)) GetTransform().SetRotation(aimAngle);
    }
    CheckExitArrow();
}

void PlayerController::FixedUpdate() {
    if (playerLocked || !rb) return;
    rb->MovePosition(rb->Position() + movement * moveSpeed * GetEngine().Time().deltaTime);
}

bool PlayerController::LevelFromThirdOn() const {
    return levelController && levelController->lvl >= kFirstLevelWithArrow;
}

void PlayerController::CheckExitArrow() {
    if (!nextLevelArrow || !nextLevelArrow->ActiveInHierarchy()) return;
    Transform& arrow = nextLevelArrow->GetTransform();
    const Vector2 d = exitPosition.XY() - arrow.Position().XY();
    // Near the exit the arrow keeps its last angle, since at a short distance the direction would
    // swing with each step.
    if (d.Magnitude() <= kArrowStopDistance || !LevelFromThirdOn()) return;
    // The 90 degrees come off because the arrow counts as pointing up at rotation 0: an exit
    // straight above gives 90 - 90 = 0.
    const float target = std::atan2(d.y, d.x) * kAtanToDegrees - 90.0f;
    // A share of the remaining angle: a moveSpeed of 5 and a 0.02 s frame turn it by a tenth, so
    // it slows as it nears the target.
    const float fraction = GetEngine().Time().deltaTime * moveSpeed;
    arrow.SetRotation(SlerpDegrees(arrow.Rotation(), target, fraction));
}

void PlayerController::LevelCompleted() {
    if (LevelFromThirdOn() && nextLevelArrow) nextLevelArrow->SetActive(true);
}

void PlayerController::PlayerFinishedLoading() {
    InitHealth();
    finishedLoadingEvent.Invoke();
}

void PlayerController::InitHealth() {
    health = startingHealth;
    healthLoaded = true;
    if (GlobalController* global = GlobalController::instance) {
        PlayerSaveState& save = global->playerSaveState;
        // A saved health of 0 is taken as no record and gives full health.
        if (save.isRespawn || save.health == 0.0f) {
            // The gun controller reads isRespawn for its ammunition before it calls here, so the
            // flag can be cleared only now.
            save.isRespawn = false;
        } else {
            health = save.health;
        }
    }
    if (Healthbar) Healthbar->SetMaxValue(startingHealth);
    UpdateHealth();
}

void PlayerController::UpdateHealth() {
    if (Healthbar) Healthbar->SetValue(health);
    if (health <= 0.0f) Die();
}

void PlayerController::Die() {
    // While locked, lostLevel stays false, which is what lets Update call Die again after the lock
    // ends.
    if (playerLocked || !levelController) return;
    lostLevel = true;
    levelController->Lose();
}

void PlayerController::TakeDamage(float damage) {
    if (GlobalController::instance && GlobalController::instance->godMode) return;
    health -= DamageAmount(damage);
    UpdateHealth();
    FlashRed();
}

void PlayerController::CollectHealth(int amount) {
    health = std::clamp(health + static_cast<float>(amount), 0.0f, startingHealth);
    UpdateHealth();
}

void PlayerController::LockPlayer() {
    playerLocked = true;
}

void PlayerController::FlashRed() {
    // The flash is given the colour noted in Awake; the current one could be the tint of an
    // earlier hit.
    if (spriteRenderer)
        StartRoutine(HitFlash(*spriteRenderer, kHitTint, originalColor, flashTimer));
}

}  // namespace sb
