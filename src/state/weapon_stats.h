#pragma once

#include <cstdint>

#include "state/weapon_type.h"

namespace sb {

/// The numbers of one weapon at one level: a row of the weapon table, or a weapon entry of the
/// save record. Construction leaves every field at zero (so the type reads Pistol).
struct WeaponStats {
    WeaponType weaponType = WeaponType::Pistol;
    int32_t level = 0;
    float damage = 0.0f;
    int32_t magazineSize = 0;
    /// Seconds between two shots (smaller is faster).
    float rateOfFire = 0.0f;

    bool operator==(const WeaponStats&) const = default;
};

}  // namespace sb
