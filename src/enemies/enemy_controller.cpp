/*
 * Runs one enemy's fight, from its first shot or strike to its death. Update first gates
 * everything on locked and the level's start, telling the path follower through canMove. It then
 * takes the ranged branch, which starts Shoot, or the melee branch, which strikes the player that
 * the trigger callbacks stored in target. Damage from messages and flame particles meets in
 * TakeDamage, and Die either removes the enemy at once or leaves that to Multiply.
 */
#include "enemies/enemy_controller.h"

#include <cmath>

#include "enemies/enemy_ai.h"
#include "enemies/slimeball.h"
#include "level/level_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/render/hit_flash.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/type_builder.h"
#include "player/flamethrower_controller.h"
#include "player/player_recognition.h"
#include "state/damage_amount.h"
#include "state/difficulty_effects.h"
#include "state/game_names.h"

namespace sb {

SB_REGISTER_COMPONENT(EnemyController) {
    type.Field(SB_FIELD(multiplyOnDeath))
        .Field(SB_FIELD(enemyTemplate))
        .Field(SB_FIELD(multiplyAmount))
        .Field(SB_FIELD(isRanged))
        .Field(SB_FIELD(bulletTemplate))
        .Field(SB_FIELD(rateOfFire))
        .Field(SB_FIELD(gunShotSound))
        .Field(SB_FIELD(burstShots))
        .Field(SB_FIELD(bulletForce))
        .Field(SB_FIELD(range))
        .Field(SB_FIELD(health))
        .Field(SB_FIELD(damage))
        .Field(SB_FIELD(meleDelay))
        .Field(SB_FIELD(attackSound))
        .Field(SB_FIELD(deathEffect))
        .Field(SB_FIELD(locked))
        .Field(SB_FIELD(enemyAI))
        .Field(SB_FIELD(drawGui))
        .Operation("UnlockEnemy", &EnemyController::UnlockEnemy)
        .Message(names::kTakeDamageMessage, &EnemyController::TakeDamage);
}

namespace {

constexpr float kBurstInterval = 0.1f;
constexpr float kSplitInterval = 0.1f;
// World units per copy index, along both axes: copy 0 appears at the centre, copy 2 one unit away
// in x and in y.
constexpr float kSplitOffset = 0.5f;
// Room a copy needs around its centre, clear of walls and gates.
constexpr float kCopyClearance = 0.3f;
/// Far above full red on purpose: the flash glows rather than tints.
constexpr Color kFlashColor{255.0f, 0.0f, 0.0f, 0.82f};

}  // namespace

void EnemyController::Start() {
    Engine& engine = GetEngine();
    levelController.Reset(FindComponentWithTag<LevelController>(names::kLevelControllerTag));

    audioSource = GetComponent<AudioSource>();
    spriteRenderer = GetComponent<SpriteRenderer>();
    if (!spriteRenderer) spriteRenderer = GetObject().GetComponentInChildren<SpriteRenderer>();
    // Recorded before any flash starts, so that flashes have the true colour to return to.
    if (spriteRenderer) originalColor = spriteRenderer->color;

    enemyAI = GetComponent<EnemyAI>();
    destSetter = enemyAI;

    if (bulletTemplate) {
        // Game-wide between the two layers: projectiles pass through every enemy on this one.
        const int bulletLayer = bulletTemplate->RootLayer(engine.GetLayers());
        engine.Service<PhysicsWorld>().IgnoreLayerCollision(GetObject().Layer(), bulletLayer);
    }

    // Added once to the authored value; strikes and projectiles both read the adjusted damage.
    damage += DifficultyEffects::Saved().enemyDamageChange;
}

void EnemyController::Update() {
    const bool levelRunning = levelController && levelController->levelStarted;
    if (locked || !levelRunning) {
        if (enemyAI) enemyAI->canMove = false;
        return;
    }
    if (enemyAI) enemyAI->canMove = true;

    const float dt = GetEngine().Time().deltaTime;
    if (isRanged) {
        // Runs down out of range too, so an enemy that has waited long enough fires as soon as the
        // player comes into range.
        if (shotTimer > 0.0f) shotTimer -= dt;
        // A true result also proves that enemyAI is not null, which the next statement relies on.
        if (CheckIfTargetInRange()) {
            // Stand still while the player can be shot at.
            enemyAI->canMove = false;
            if (shotTimer <= 0.0f) StartRoutine(Shoot());
        } else if (enemyAI) {
            enemyAI->canMove = true;
        }
        return;
    }
    // The frame that brings the timer to zero does not strike; the next one does, if the player is
    // still inside the trigger.
    if (meleTimer > 0.0f) {
        meleTimer -= dt;
    } else if (targetInRange) {
        Attack(target.Get());
    }
}

void EnemyController::OnTriggerEnter2D(Collider2D& other) {
    SceneObject* player = PlayerOfCollider(other);
    if (!player) return;
    targetInRange = true;
    target.Reset(player);
}

void EnemyController::OnTriggerExit2D(Collider2D& other) {
    if (!IsPlayerCollider(other)) return;
    target.Reset();
    targetInRange = false;
}

void EnemyController::OnParticleCollision(SceneObject& source) {
    // Particles from a source with no flamethrower above it are ignored.
    if (auto* flamethrower = source.GetComponentInParent<FlamethrowerController>())
        TakeDamage(flamethrower->damage);
}

void EnemyController::TakeDamage(float damage) {
    if (isDead) return;
    health -= DamageAmount(damage);
    if (health <= 0.0f) Die();
    FlashRed();
}

void EnemyController::UnlockEnemy() {
    locked = false;
}

Routine EnemyController::Shoot() {
    // Counted from the first projectile: with rateOfFire 1 and three shots at about 0, 0.1 and 0.2
    // seconds, some 0.8 seconds pass before the next volley. A rateOfFire shorter than the burst
    // lets volleys overlap.
    shotTimer = rateOfFire;
    if (gunShotSound && audioSource) audioSource->PlayOneShot(gunShotSound);
    if (burstShots < 2) {
        InstantiateBullet();
        co_return;
    }
    for (int i = 0; i < burstShots; ++i) {
        // Aims afresh for each projectile, so a burst follows a moving target.
        InstantiateBullet();
        co_await Wait::Seconds(kBurstInterval);
    }
}

bool EnemyController::CheckIfTargetInRange() {
    return enemyAI && enemyAI->Distance() <= static_cast<float>(range);
}

void EnemyController::Attack(SceneObject* target) {
    if (meleTimer > 0.0f) return;
    // The sound and the delay below apply even when the target has gone.
    if (target) target->SendMessage(names::kTakeDamageMessage, damage);
    if (attackSound && audioSource) audioSource->PlayOneShot(attackSound);
    meleTimer = meleDelay;
}

void EnemyController::InstantiateBullet() {
    SceneObject* aimedAt = destSetter ? destSetter->target.Get() : nullptr;
    if (!bulletTemplate || !aimedAt) return;
    const Vector3 from = GetTransform().Position();
    const Vector3 d = aimedAt->GetTransform().Position() - from;
    // The angle from the positive x axis: a target straight above gives 90 degrees. The copy is
    // turned by it, so its Right() points at the target and serves as the direction of the
    // impulse.
    const float angle = std::atan2(d.y, d.x) * kAtanToDegrees;

    SceneObject* copy = GetEngine().Instantiate(*bulletTemplate, from, angle);
    if (!copy) return;
    if (auto* slimeball = copy->GetComponentInChildren<Slimeball>())
        slimeball->damage = static_cast<int>(damage);
    if (auto* body = copy->GetComponent<Rigidbody2D>())
        body->AddImpulse(copy->GetTransform().Right() * static_cast<float>(bulletForce));
}

void EnemyController::FlashRed() {
    if (spriteRenderer)
        StartRoutine(HitFlash(*spriteRenderer, kFlashColor, originalColor, flashTimer));
}

void EnemyController::Die() {
    if (isDead) return;
    // Set before anything else so that hits taken while Multiply is still running are ignored and
    // the death is reported once.
    isDead = true;
    if (multiplyOnDeath) {
        // The enemy stays (moving, attacking, immune) until its copies are out.
        StartRoutine(Multiply());
        return;
    }
    if (levelController) levelController->EnemyKilled(GetObject());
    LeaveDeathEffect();
    GetEngine().Destroy(GetObject());
}

void EnemyController::LeaveDeathEffect() {
    if (!deathEffect) return;
    Engine& engine = GetEngine();
    if (SceneObject* splash = engine.Instantiate(*deathEffect, GetTransform().Position(), 0.0f))
        engine.Destroy(*splash, kDeathEffectSeconds);
}

Vector3 EnemyController::CopyPlace(int index) const {
    const Vector3 own = GetTransform().Position();
    const float offset = kSplitOffset * static_cast<float>(index);
    // A copy set down on a wall is pushed about by its tiles and may end up inside, out of
    // reach and out of sight, holding the level's win: the diagonal away from the wall is
    // taken instead, or, with walls all round, the place where this enemy stood.
    LayerMask walls = LayerMask::None();
    for (std::string_view name : {names::kWallsLayer, names::kDoorsLayer})
        if (auto layer = GetEngine().GetLayers().Find(name)) walls = walls.With(*layer);
    const auto& physics = GetEngine().Service<PhysicsWorld>();
    for (const Vector2 direction :
         {Vector2{1, 1}, Vector2{-1, -1}, Vector2{1, -1}, Vector2{-1, 1}}) {
        // For index 1 the places tried are (0.5, 0.5), (-0.5, -0.5), (0.5, -0.5) and (-0.5, 0.5)
        // from the centre, and the first one clear of walls and doors wins. For index 0 all four
        // are the centre itself.
        const Vector3 place = own + Vector3{direction.x * offset, direction.y * offset, 0.0f};
        if (physics.OverlapCircle(place.XY(), kCopyClearance, walls).empty()) return place;
    }
    return own;
}

Routine EnemyController::Multiply() {
    Engine& engine = GetEngine();
    for (int i = 0; i < multiplyAmount; ++i) {
        if (enemyTemplate) {
            // Worked out anew for each copy, as this enemy may have moved during the wait.
            const Vector3 place = CopyPlace(i);
            if (SceneObject* copy =
                    engine.Instantiate(*enemyTemplate, place, GetTransform().Rotation())) {
                // Copies are registered before this enemy is reported killed below, so the level
                // does not see its last enemy fall while copies are still to come.
                if (levelController) levelController->AddEnemy(*copy);
                auto* copyAI = copy->GetComponent<EnemyAI>();
                // Hands on the current target; a copy without one would look for the tagged player
                // in its own Start.
                if (copyAI && destSetter) copyAI->target = destSetter->target;
            }
        }
        // Also waits after the last copy: three copies keep this enemy present for about 0.3
        // seconds.
        co_await Wait::Seconds(kSplitInterval);
    }
    if (levelController) levelController->EnemyKilled(GetObject());
    LeaveDeathEffect();
    engine.Destroy(GetObject());
}

}  // namespace sb
