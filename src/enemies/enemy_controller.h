#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/weak.h"
#include "platform/scene/object_template.h"

namespace sb {

class AudioSource;
class Collider2D;
class EnemyAI;
class LevelController;
class SceneObject;
class SpriteRenderer;

/// One enemy's health, melee strikes or projectile volleys, red damage flash, and death, which
/// may first split it into copies of a template. Deaths and copies are reported to the level's
/// controller, which counts the enemies.
class EnemyController final : public Component {
  public:
    /// On death, create `multiplyAmount` copies of `enemyTemplate` before leaving.
    bool multiplyOnDeath = false;
    TemplateRef enemyTemplate;
    int multiplyAmount = 0;
    /// Fires volleys of projectiles from a standstill instead of striking in melee.
    bool isRanged = false;
    /// The projectile; carries a Slimeball and a rigid body.
    TemplateRef bulletTemplate;
    /// Seconds from the start of one volley until the next may start.
    float rateOfFire = 0.0f;
    /// Played once at the start of each volley.
    AudioClipHandle gunShotSound;
    /// Projectiles per volley, 0.1 seconds apart; below 2 means one.
    int burstShots = 0;
    /// Impulse given to each projectile.
    int bulletForce = 0;
    /// Firing range in world units.
    int range = 10;
    float health = 100.0f;
    /// One melee strike's and one projectile's damage; adjusted by difficulty before the first
    /// frame.
    float damage = 10.0f;
    /// Seconds between melee strikes.
    float meleDelay = 2.0f;
    AudioClipHandle attackSound;
    /// Left where the enemy falls (a splash), for kDeathEffectSeconds; unset leaves nothing.
    TemplateRef deathEffect;
    static constexpr float kDeathEffectSeconds = 0.6f;
    /// Neither moves nor attacks until UnlockEnemy.
    bool locked = false;
    /// The path follower of this object (found before the first frame).
    EnemyAI* enemyAI = nullptr;
    /// Editor aid only: draws the firing range.
    bool drawGui = false;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;
    void OnParticleCollision(SceneObject& source) override;

    /// The "TakeDamage" message; ignored once dead. An amount below zero takes nothing.
    void TakeDamage(float damage);
    void UnlockEnemy();
    /// One volley.
    Routine Shoot();

    // Read-only views for the level and for checks.
    bool IsDead() const { return isDead; }
    bool TargetInRange() const { return targetInRange; }

  private:
    bool CheckIfTargetInRange();
    void Attack(SceneObject* target);
    void InstantiateBullet();
    void FlashRed();
    void Die();
    void LeaveDeathEffect();
    Routine Multiply();
    /// Where the copy of this index appears when this enemy splits.
    Vector3 CopyPlace(int index) const;

    /// Seconds until the next melee strike is allowed.
    float meleTimer = 0.0f;
    bool targetInRange = false;
    AudioSource* audioSource = nullptr;
    /// The player while it is inside the melee trigger.
    Weak<SceneObject> target;
    bool isDead = false;
    SpriteRenderer* spriteRenderer = nullptr;
    Color originalColor;
    /// Seconds the red flash lasts.
    float flashTimer = 0.2f;
    Weak<LevelController> levelController;
    /// The path follower again; its target aims projectiles and is handed to split copies.
    EnemyAI* destSetter = nullptr;
    /// Seconds until the next volley may start.
    float shotTimer = 0.0f;
};

}  // namespace sb
