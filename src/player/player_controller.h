#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"

namespace sb {

class Animator;
class AudioSource;
class Joystick;
class LevelController;
class PlayerGunController;
class Rigidbody2D;
class SceneObject;
class Slider;
class SpriteRenderer;

/// The player's own body: moves on the movement joystick, turns toward the shooting joystick,
/// keeps its health, flashes when hit, ends the level when it dies and, once the level is won,
/// points an arrow at the exit. `playerLocked` freezes all of it (and the weapons).
class PlayerController : public Component {
  public:
    /// World units per second; also how fast the exit arrow turns.
    float moveSpeed = 5.0f;
    /// Runs once the player and its weapons have been restored from the save record.
    Event<> finishedLoadingEvent;
    /// Moved by position each physics step (expected without gravity).
    Rigidbody2D* rb = nullptr;
    /// Maximum health, and the health after a respawn.
    float startingHealth = 100.0f;
    AudioSource* audioSource = nullptr;
    Joystick* movementJoystick = nullptr;
    /// Aim input; the weapons read it too.
    Joystick* shootingJoystick = nullptr;
    /// Shows the health; the level loader carries its value into the next level.
    Slider* Healthbar = nullptr;
    /// While true the player neither moves, turns nor fights, and death does not end the level.
    bool playerLocked = false;
    /// Found on this object at creation; receives the weapons' triggers.
    Animator* anim = nullptr;
    /// Found at creation through the tag "LevelController".
    sb::LevelController* levelController = nullptr;
    /// Hidden at creation, shown once a level from the third on is won.
    SceneObject* nextLevelArrow = nullptr;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    /// Loses `damage` health (no lower bound) and flashes; nothing in god mode. A hit never
    /// heals: an amount below zero (or not a number) takes nothing.
    void TakeDamage(float damage);
    /// Gains `amount` health, limited to 0..startingHealth.
    void CollectHealth(int amount);
    /// The weapons are restored: health comes from the save record, then the event runs.
    void PlayerFinishedLoading();
    void LockPlayer();
    /// Listener of every win: shows the exit arrow from the third level on.
    void LevelCompleted();

    /// Current health, for the displays and the autoplay bot.
    float Health() const { return health; }

  private:
    void InitHealth();
    void UpdateHealth();
    void FlashRed();
    void Die();
    void CheckExitArrow();
    void FindExit();
    bool LevelFromThirdOn() const;

    Vector2 movement;
    float health = 0.0f;
    /// Lose was called for this death; a later unlock does not call it again.
    bool lostLevel = false;
    /// Health has been restored from the save; before that its 0 means nothing.
    bool healthLoaded = false;
    SpriteRenderer* spriteRenderer = nullptr;
    Color originalColor;
    /// Seconds a hit tint lasts.
    float flashTimer = 0.2f;
    PlayerGunController* playerGunController = nullptr;
    Vector3 exitPosition;
};

}  // namespace sb
