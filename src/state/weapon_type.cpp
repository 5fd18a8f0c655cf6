/*
 * Turns weapon types into player-facing text; the ammunition line builds on the name.
 */
#include "state/weapon_type.h"

namespace sb {

std::string WeaponTypeName(WeaponType type) {
    switch (type) {
        case WeaponType::Pistol:
            return "Pistol";
        case WeaponType::Shotgun:
            return "Shotgun";
        case WeaponType::Rifle:
            return "Rifle";
        case WeaponType::Mele:
            return "Mele";
        case WeaponType::Flamethrower:
            return "Flamethrower";
    }
    // Reached by values without an enumerator: 7 reads "7".
    return std::to_string(static_cast<int32_t>(type));
}

std::string AmmoLine(int rounds, WeaponType type) {
    // The number is already a string here, so the character is joined, not added.
    std::string line = 'x' + std::to_string(rounds);
    line += ' ';
    line += WeaponTypeName(type);
    line += " ammo";
    return line;
}

}  // namespace sb
