#pragma once

#include <optional>

#include "state/weapon_type.h"

namespace sb {

/// Whole numbers from `lowest` (included) to `upper` (excluded), as Random::Range(int, int) draws.
struct AmmoRange {
    int lowest = 0;
    int upper = 0;
};

/// What the saved difficulty (0 easiest to 3) changes in a level, in one table: enemies' damage
/// and pushing force, and the rounds an ammunition box draws. A difficulty outside 0..3 changes
/// nothing and leaves boxes at their scene amounts.
struct DifficultyEffects {
    /// Added to an enemy's melee and projectile damage.
    float enemyDamageChange = 0.0f;
    /// Added to an enemy's pushing force.
    float enemySpeedChange = 0.0f;
    /// Rounds of a pistol or rifle box; none: the scene's amount stands.
    std::optional<AmmoRange> pistolOrRifleAmmo;
    /// Shells of a shotgun box; none: the scene's amount stands.
    std::optional<AmmoRange> shotgunAmmo;

    static const DifficultyEffects& Of(int difficulty);
    /// The effects of the live save record's difficulty.
    static const DifficultyEffects& Saved();

    /// The box range for an ammunition type (pistol or rifle, else shotgun's).
    const std::optional<AmmoRange>& AmmoFor(WeaponType type) const;
};

}  // namespace sb
