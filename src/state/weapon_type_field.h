#pragma once

#include <span>

#include "platform/scene/field_codec.h"
#include "state/weapon_type.h"

namespace sb {

/// Scene files name a weapon by its type name or its number.
template <>
struct EnumNames<WeaponType> {
    static std::span<const EnumName> Values() {
        static constexpr EnumName names[] = {
            {"Pistol", 0}, {"Shotgun", 1}, {"Rifle", 2}, {"Mele", 3}, {"Flamethrower", 4}};
        return names;
    }
};

}  // namespace sb
