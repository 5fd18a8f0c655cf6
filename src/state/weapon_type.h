#pragma once

#include <cstdint>
#include <string>

namespace sb {

/// The five weapons. Stored as a 32-bit integer in the save file and the weapon table; a
/// value outside 0..4 survives a load unchanged, as the save format allows it.
enum class WeaponType : int32_t {
    Pistol = 0,
    Shotgun = 1,
    Rifle = 2,
    Mele = 3,
    Flamethrower = 4,
};

/// The name shown to the player ("Mele" is spelled so on purpose); an undefined value reads
/// as its number.
std::string WeaponTypeName(WeaponType type);

/// The message for `rounds` of `type`'s ammunition picked up: "x12 Pistol ammo".
std::string AmmoLine(int rounds, WeaponType type);

/// Only these have levels, table rows, ammunition pools and tracked unlock flags.
constexpr bool IsFirearm(WeaponType type) {
    return type == WeaponType::Pistol || type == WeaponType::Shotgun || type == WeaponType::Rifle;
}

/// The same three, in type order.
inline constexpr WeaponType kFirearmTypes[] = {WeaponType::Pistol, WeaponType::Shotgun,
                                               WeaponType::Rifle};

/// Of three things kept per firearm (one each for the pistol, the shotgun and the rifle), the
/// one that belongs to `type`; null for the other weapons, which keep none.
template <class T>
constexpr T* OfFirearm(WeaponType type, T* pistol, T* shotgun, T* rifle) {
    switch (type) {
        case WeaponType::Pistol:
            return pistol;
        case WeaponType::Shotgun:
            return shotgun;
        case WeaponType::Rifle:
            return rifle;
        default:
            return nullptr;
    }
}

}  // namespace sb
