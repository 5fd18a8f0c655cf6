#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "state/weapon_stats.h"

namespace sb {

/// The one save record. Fields stand in the save file's order. A weapon entry is empty only
/// when a loaded file held a null there; the global controller then resets the record.
class PlayerSaveState {
  public:
    /// The values for "no usable save": every weapon entry zero, difficulty 1, Mele selected.
    PlayerSaveState() = default;

    /// The values for a story started over. Leaves previousLevel and currentWorld alone.
    void InitPlayerStats();

    /// True when every weapon entry is present.
    bool HasAllWeaponEntries() const { return pistol && shotgun && rifle; }

    bool operator==(const PlayerSaveState&) const = default;

    // Per-weapon access to the fields below. Each gives the field of a firearm (pistol,
    // shotgun, rifle) ready to be written, or null for the knife, the flamethrower and an
    // undefined type, which have none.
    std::optional<WeaponStats>* StatsOf(WeaponType type);
    const std::optional<WeaponStats>* StatsOf(WeaponType type) const;
    /// The spare rounds.
    int32_t* ReserveOf(WeaponType type);
    const int32_t* ReserveOf(WeaponType type) const;
    /// The rounds in the magazine when the level was left.
    int32_t* LoadedOf(WeaponType type);
    const int32_t* LoadedOf(WeaponType type) const;
    /// The unlock flag; the flamethrower has one too, the knife none.
    bool* UnlockFlagOf(WeaponType type);
    /// The knife is always usable; an undefined type never.
    bool IsUnlocked(WeaponType type) const;

    std::optional<WeaponStats> pistol = WeaponStats{};
    std::optional<WeaponStats> shotgun = WeaponStats{};
    std::optional<WeaponStats> rifle = WeaponStats{};
    bool unlockedPistol = false;
    bool unlockedShotgun = false;
    bool unlockedRIfle = false;
    bool unlockedFlamethrower = false;
    std::string currentCheckpoint;
    std::string currentLevel;
    std::string previousLevel;
    std::string currentWorld;
    bool isDead = false;
    WeaponType lastSelectedWeapon = WeaponType::Mele;
    int32_t totalPistolAmmo = 0;
    int32_t totalRifleAmmo = 0;
    int32_t totalShotgunAmmo = 0;
    int32_t loadedPistolAmmo = 0;
    int32_t loadedRifleAmmo = 0;
    int32_t loadedShotgunAmmo = 0;
    /// 0 means the next level starts at full health.
    float health = 0.0f;
    bool isRespawn = false;
    /// 0 (easiest) to 3.
    int32_t difficulty = 1;
};

}  // namespace sb
