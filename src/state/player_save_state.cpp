#include "state/player_save_state.h"

namespace sb {

void PlayerSaveState::InitPlayerStats() {
    // Fresh entries, not edits of the old ones: a story start forgets every upgrade.
    pistol = WeaponStats{WeaponType::Pistol, 0, 5.0f, 10, 0.25f};
    shotgun = WeaponStats{WeaponType::Shotgun, 0, 3.0f, 10, 0.25f};
    rifle = WeaponStats{WeaponType::Rifle, 0, 10.0f, 20, 0.2f};
    unlockedPistol = false;
    unlockedShotgun = false;
    unlockedRIfle = false;
    unlockedFlamethrower = true;
    currentCheckpoint.clear();
    currentLevel.clear();
    isDead = false;
    lastSelectedWeapon = WeaponType::Mele;
    totalPistolAmmo = 0;
    totalRifleAmmo = 0;
    totalShotgunAmmo = 0;
    loadedPistolAmmo = 0;
    loadedRifleAmmo = 0;
    loadedShotgunAmmo = 0;
    health = 100.0f;
    isRespawn = false;
    difficulty = 1;
}

}  // namespace sb
