/*
 * Turns calls from the weapon's user into bullets or a knife strike, and keeps the count of
 * rounds. Shoot spends a round and lets InstantiateBullet launch each projectile, while Mele casts
 * a ray and touches no ammunition. Both start from Muzzle. Nothing here enforces rateOfFire, so
 * the caller has to space the shots.
 */
#include "player/firearm.h"

#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/scene_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/scene/type_builder.h"
#include "player/bullet.h"
#include "state/game_names.h"
#include "state/weapon_type_field.h"

namespace sb {

SB_REGISTER_COMPONENT(Firearm) {
    type.Field(SB_FIELD(bulletTemplate))
        .Field(SB_FIELD(muzzleFlash))
        .Field(SB_FIELD(gunShotSound))
        .Field(SB_FIELD(damage))
        .Field(SB_FIELD(weaponType))
        .Field(SB_FIELD(bulletForce))
        .Field(SB_FIELD(rateOfFire))
        .RequiredField(SB_FIELD(firePoint))
        .Field(SB_FIELD(magazineCapacity))
        .Field(SB_FIELD(currentAmmo))
        .Field(SB_FIELD(animName))
        .Field(SB_FIELD(meleRange))
        .Field(SB_FIELD(spread))
        .Operation("Shoot", &Firearm::Shoot)
        .Operation("Mele", &Firearm::Mele)
        .Operation("Reload", &Firearm::Reload);
}

namespace {

constexpr float kMuzzleFlashSeconds = 0.2f;
constexpr int kFewestPellets = 4;
// Range excludes this bound, so a shotgun blast has 4 or 5 pellets.
constexpr int kMostPelletsExcluded = 6;

}  // namespace

void Firearm::Start() {
    audioSource = GetComponent<AudioSource>();
}

AudioSource* Firearm::SoundSource() {
    // The loadout may fire in the very frame it selects this weapon, before Start.
    if (!audioSource) audioSource = GetComponent<AudioSource>();
    return audioSource;
}

Transform& Firearm::Muzzle() const {
    return firePoint ? *firePoint : GetTransform();
}

void Firearm::Shoot() {
    // An empty magazine makes the call do nothing at all: no sound, no flash.
    if (currentAmmo < 1) return;
    if (AudioSource* source = SoundSource(); source && gunShotSound)
        source->PlayOneShot(gunShotSound);
    Engine& engine = GetEngine();
    if (muzzleFlash) {
        if (SceneObject* flash =
                engine.Instantiate(*muzzleFlash, Muzzle().Position(), Muzzle().Rotation()))
            engine.Destroy(*flash, kMuzzleFlashSeconds);
    }
    const int bullets = weaponType == WeaponType::Shotgun
                            ? engine.GetRandom().Range(kFewestPellets, kMostPelletsExcluded)
                            : 1;
    // Each pellet draws its own deviation, but the whole blast costs one round.
    for (int i = 0; i < bullets; ++i) InstantiateBullet();
    --currentAmmo;
}

void Firearm::InstantiateBullet() {
    if (!bulletTemplate) return;
    Engine& engine = GetEngine();
    const Vector2 right = Muzzle().Right();
    // The muzzle's direction in degrees plus the deviation: a right axis of (0, 1) gives 90, and a
    // spread of 5 then draws from 85 to 95.
    const float angle =
        std::atan2(right.y, right.x) * kAtanToDegrees + engine.GetRandom().Range(-spread, spread);
    SceneObject* bullet = engine.Instantiate(*bulletTemplate, Muzzle().Position(), angle);
    if (!bullet) return;
    if (Bullet* projectile = bullet->GetComponent<Bullet>()) projectile->SetDamage(damage);
    // The push follows the bullet's own axis, which includes the deviation. Along the muzzle's
    // axis, pellets would be turned but all fly the same way.
    if (Rigidbody2D* body = bullet->GetComponent<Rigidbody2D>())
        body->AddImpulse(bullet->GetTransform().Right() * bulletForce);
}

void Firearm::Mele() {
    const Transform& muzzle = Muzzle();
    PhysicsWorld& physics = GetEngine().Service<PhysicsWorld>();
    // The blade cuts bodies only: an enemy's melee reach (a trigger) around the muzzle must not
    // take the strike meant for the enemy aimed at.
    const bool queriesHitTriggers = physics.QueriesHitTriggers();
    // The setting belongs to the whole physics world, so it is changed for this one ray only.
    physics.SetQueriesHitTriggers(false);
    const RaycastHit2D hit = physics.Raycast(muzzle.Position().XY(), muzzle.Right(), meleRange);
    // Put back before the damage message goes out, so that the receiver's code runs under the
    // former setting.
    physics.SetQueriesHitTriggers(queriesHitTriggers);
    if (hit && hit.object) hit.object->SendMessage(names::kTakeDamageMessage, damage);
}

void Firearm::Reload(int bullets) {
    // Replaces the count instead of adding to it. With a capacity of 10, Reload(10) fills the
    // magazine and Reload(12) leaves it as it was.
    if (bullets <= magazineCapacity) currentAmmo = bullets;
}

}  // namespace sb
