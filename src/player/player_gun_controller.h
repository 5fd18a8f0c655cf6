#pragma once

#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"
#include "platform/core/weak.h"
#include "platform/render/sprite.h"
#include "state/weapon_type.h"

namespace sb {

class Animator;
class Firearm;
class GlobalController;
class Image;
class LevelController;
class PlayerController;
class Text;

/// The player's five weapons: which one is selected, the reserve ammunition of the three
/// firearms, firing on the shooting joystick, reloading, switching, the ammunition display,
/// and restoring all of it from the save record when the level loads.
class PlayerGunController : public Component {
  public:
    PlayerController* playerController = nullptr;
    Text* ammoText = nullptr;
    /// The readout's tint while the magazine is empty, so a player sees at a glance that the
    /// firearm needs a reload (or a switch); a loaded one keeps the readout's own colour.
    Color emptyMagazineColor{1.0f, 0.62f, 0.2f, 1.0f};
    /// One firearm of each weapon type; looked up by type, and the length is where cycling wraps.
    std::vector<Firearm*> allFirearms;
    /// Switch-button icons: 0 pistol, 1 shotgun, 2 rifle, 3 flamethrower, 4 knife.
    std::vector<Sprite> alternateSwitchWeaponSprites;
    Image* switchWeaponSprite = nullptr;
    /// Reserve pools; replaced from the save record when the level loads.
    int totalPistolAmmo = 60;
    int totalRifleAmmo = 25;
    int totalShotgunAmmo = 0;
    Firearm* activeFirearm = nullptr;
    /// Heard as a reload starts (each shell of the shotgun's).
    AudioClipHandle reloadSound;
    /// The click of a trigger pulled on an empty firearm with nothing left to load, played
    /// through the player's sound source at most once in kDryFireGap seconds.
    AudioClipHandle emptySound;
    static constexpr float kDryFireGap = 0.35f;

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    /// The switch button: the next unlocked weapon after the selected one.
    void CycleThroughWeaponsMobile();
    /// Tries the weapon types from `currentWeapon` on, wrapping, until one is selected.
    void CycleThroughWeaponsRecursive(int currentWeapon);
    /// Starts the reload animation, whose end calls FinishReload.
    void Reload();
    /// Moves rounds from the pool into the magazine (one shell for the shotgun).
    void FinishReload();
    /// Adds to the pool of a firearm, here and in the save record.
    void CollectAmmo(WeaponType type, int amount);
    void UpdateAmmoText();
    /// Hands the three pools to the global controller, which saves them.
    void SaveAmmo();

    /// The loadout's first firearm of the type; null when it has none.
    Firearm* FindFirearm(WeaponType type) const;
    /// The reserve pool of a firearm; null for the knife and the flamethrower.
    int* PoolOf(WeaponType type);
    const int* PoolOf(WeaponType type) const;

    bool IsReloading() const { return isReloading; }
    /// True once the save record has been applied (the level may start).
    bool HasLoaded() const { return loaded; }

  private:
    Routine LoadPlayerInfo();
    void LoadPlayer();
    bool SetActiveFirearm(WeaponType weaponType);
    void DeactivateOtherFirearms();
    void SetActiveFireArmStats();
    void Shoot();
    void DryFire();
    void PlaySound(const AudioClipHandle& clip);
    void WeaponUnlocked(WeaponType newWeapon);
    /// The first world's first level, with the prompts asked for.
    bool TutorialHintsWanted() const;
    bool PlayerIsLocked() const;
    Animator* Anim() const;
    sb::LevelController* Level() const;
    void Publish(const std::string& message);

    /// Seconds until the next shot may be fired.
    float shotTimer = 0.0f;
    /// Seconds until an empty trigger clicks again; apart from the fire rate, which it never
    /// touches.
    float dryFireTimer = 0.0f;
    /// Firing is refused while a reload runs.
    bool isReloading = false;
    /// A switch cut a reload short: its pending animation end is swallowed.
    bool ignoreReload = false;
    bool loaded = false;
    /// The readout's colour as the scene set it.
    Color loadedMagazineColor = Color::White();
};

}  // namespace sb
