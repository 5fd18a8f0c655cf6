#pragma once

#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/scene/object_template.h"
#include "state/weapon_type.h"

namespace sb {

class AudioSource;
class Transform;

/// One of the player's weapons: fires bullets with a random spread from its fire point or, as
/// the knife, strikes along a short ray. The weapon loadout selects it and calls it to fire.
class Firearm : public Component {
  public:
    /// The projectile; it carries a Bullet and a rigid body.
    TemplateRef bulletTemplate;
    /// Shown at the muzzle for 0.2 seconds on each shot.
    TemplateRef muzzleFlash;
    AudioClipHandle gunShotSound;
    /// Per bullet, knife strike or flame particle; firearms take it from the weapon stats.
    float damage = 25.0f;
    WeaponType weaponType = WeaponType::Pistol;
    /// Impulse given to each bullet along its facing.
    float bulletForce = 20.0f;
    /// Seconds between two shots (not a rate).
    float rateOfFire = 10.0f;
    /// The muzzle: bullets start here and fly along its right-hand axis.
    Transform* firePoint = nullptr;
    int magazineCapacity = 10;
    /// Rounds in the magazine.
    int currentAmmo = 0;
    /// Trigger set on the player's animation when this weapon is selected.
    std::string animName;
    /// Length of the knife's strike ray, in world units.
    float meleRange = 1.0f;
    /// Half-width in degrees of each bullet's random deviation.
    float spread = 0.0f;

    void Start() override;

    /// One shot: sound, muzzle flash, one bullet (4 or 5 for the shotgun), one round spent.
    virtual void Shoot();
    /// One knife strike: the first collider along the ray takes the damage.
    void Mele();
    /// Sets the magazine to `bullets` when it fits; otherwise nothing.
    void Reload(int bullets);

  private:
    void InstantiateBullet();
    AudioSource* SoundSource();
    /// The fire point, or this object when the scene gives none.
    Transform& Muzzle() const;

    AudioSource* audioSource = nullptr;
};

}  // namespace sb
