/*
 * Maps a weapon type to its fields in the save record and sets the record up for a new story. One
 * template per kind of field picks the member; the const and non-const accessors both go through
 * it, so the two cannot drift apart. Callers must expect null for a type that has no such field.
 */
#include "state/player_save_state.h"

namespace sb {

namespace {

// `Record` is the record, const or not, so that each lookup serves both accessors.

template <class Record>
auto* StatsField(Record& r, WeaponType type) {
    return OfFirearm(type, &r.pistol, &r.shotgun, &r.rifle);
}

template <class Record>
auto* ReserveField(Record& r, WeaponType type) {
    // The order here is pistol, shotgun, rifle, although the record declares rifle ammunition
    // before shotgun. Both are int32_t, so a swap would compile and mix up the two reserves.
    return OfFirearm(type, &r.totalPistolAmmo, &r.totalShotgunAmmo, &r.totalRifleAmmo);
}

template <class Record>
auto* LoadedField(Record& r, WeaponType type) {
    return OfFirearm(type, &r.loadedPistolAmmo, &r.loadedShotgunAmmo, &r.loadedRifleAmmo);
}

template <class Record>
auto* UnlockField(Record& r, WeaponType type) {
    // Handled before the firearm lookup, which is given only the three firearm flags.
    if (type == WeaponType::Flamethrower) return &r.unlockedFlamethrower;
    return OfFirearm(type, &r.unlockedPistol, &r.unlockedShotgun, &r.unlockedRIfle);
}

}  // namespace

std::optional<WeaponStats>* PlayerSaveState::StatsOf(WeaponType type) {
    return StatsField(*this, type);
}

const std::optional<WeaponStats>* PlayerSaveState::StatsOf(WeaponType type) const {
    return StatsField(*this, type);
}

int32_t* PlayerSaveState::ReserveOf(WeaponType type) {
    return ReserveField(*this, type);
}

const int32_t* PlayerSaveState::ReserveOf(WeaponType type) const {
    return ReserveField(*this, type);
}

int32_t* PlayerSaveState::LoadedOf(WeaponType type) {
    return LoadedField(*this, type);
}

const int32_t* PlayerSaveState::LoadedOf(WeaponType type) const {
    return LoadedField(*this, type);
}

bool* PlayerSaveState::UnlockFlagOf(WeaponType type) {
    return UnlockField(*this, type);
}

bool PlayerSaveState::IsUnlocked(WeaponType type) const {
    if (type == WeaponType::Mele) return true;
    const bool* flag = UnlockField(*this, type);
    // An undefined type has no flag, so the null test makes it locked.
    return flag && *flag;
}

void PlayerSaveState::InitPlayerStats() {
    // Fresh entries, not edits of the old ones: a story start forgets every upgrade.
    pistol = WeaponStats{WeaponType::Pistol, 0, 5.0f, 10, 0.25f};
    shotgun = WeaponStats{WeaponType::Shotgun, 0, 3.0f, 10, 0.25f};
    rifle = WeaponStats{WeaponType::Rifle, 0, 10.0f, 20, 0.2f};
    unlockedPistol = false;
    unlockedShotgun = false;
    unlockedRIfle = false;
    // A merely constructed record has this false; a started story has it true.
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
