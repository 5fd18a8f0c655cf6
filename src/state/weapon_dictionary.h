#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/weapon_stats.h"

namespace sb {

/// The weapon table: the stats of every weapon at every level, in the order of its JSON text.
class WeaponDictionary {
  public:
    /// Reads {"weapons": [rows]} by member name: an absent row member stays zero, unknown
    /// members are ignored. Text that does not fit gives nothing and a one-line `error`.
    static std::optional<WeaponDictionary> FromJson(std::string_view text, std::string& error);

    /// The first row, in list order, with this type and level; null when none matches.
    const WeaponStats* FindRow(WeaponType type, int level) const;

    bool operator==(const WeaponDictionary&) const = default;

    std::vector<WeaponStats> weapons;
};

}  // namespace sb
