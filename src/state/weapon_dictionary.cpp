/*
 * Turns the weapon table's JSON text into rows of weapon stats and finds a row by type and level.
 * The text is parsed as a whole, then each element of the array goes through one row reader, which
 * fills a zeroed row member by member. The readers report a bad row by throwing, and the parse
 * function turns that into its error text, so one bad row rejects the whole table.
 */
#include "state/weapon_dictionary.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace sb {
namespace {

using nlohmann::json;

// Carries a bad row's message out of the nested readers. Being its own type, it keeps the catch
// below from swallowing unrelated exceptions.
class RowError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

template <class T>
void ReadInteger(const json& row, const char* name, T& field, size_t index) {
    auto it = row.find(name);
    if (it == row.end()) return;
    // A number written as 3.0 parses as floating point and is refused here too.
    if (!it->is_number_integer()) {
        throw RowError("row " + std::to_string(index) + ": \"" + name + "\" is not an integer");
    }
    // Read wide first: 2147483648 is then refused instead of wrapping in the 32-bit cast.
    const auto value = it->get<int64_t>();
    if (value < INT32_MIN || value > INT32_MAX) {
        throw RowError("row " + std::to_string(index) + ": \"" + name + "\" is out of range");
    }
    field = static_cast<T>(value);
}

void ReadNumber(const json& row, const char* name, float& field, size_t index) {
    auto it = row.find(name);
    if (it == row.end()) return;
    if (!it->is_number()) {
        throw RowError("row " + std::to_string(index) + ": \"" + name + "\" is not a number");
    }
    field = it->get<float>();
}

WeaponStats ReadRow(const json& row, size_t index) {
    if (!row.is_object()) throw RowError("row " + std::to_string(index) + " is not an object");
    WeaponStats stats;
    ReadInteger(row, "weaponType", stats.weaponType, index);
    ReadInteger(row, "level", stats.level, index);
    ReadNumber(row, "damage", stats.damage, index);
    ReadInteger(row, "magazineSize", stats.magazineSize, index);
    ReadNumber(row, "rateOfFire", stats.rateOfFire, index);
    return stats;
}

}  // namespace

std::optional<WeaponDictionary> WeaponDictionary::FromJson(std::string_view text,
                                                           std::string& error) {
    const json document = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded()) {
        error = "weapon table is not valid JSON";
        return std::nullopt;
    }
    if (!document.is_object()) {
        error = "weapon table is not a JSON object";
        return std::nullopt;
    }
    WeaponDictionary table;
    auto weapons = document.find("weapons");
    // A missing list is no failure: the table is empty and `error` stays untouched.
    if (weapons == document.end()) return table;
    if (!weapons->is_array()) {
        error = "weapon table member \"weapons\" is not an array";
        return std::nullopt;
    }
    try {
        table.weapons.reserve(weapons->size());
        for (size_t i = 0; i < weapons->size(); ++i) {
            table.weapons.push_back(ReadRow((*weapons)[i], i));
        }
    } catch (const RowError& e) {
        error = std::string("weapon table ") + e.what();
        return std::nullopt;
    }
    return table;
}

const WeaponStats* WeaponDictionary::FindRow(WeaponType type, int level) const {
    // The result points into `weapons`, so it holds only until that vector changes or the table is
    // gone.
    for (const WeaponStats& row : weapons) {
        if (row.weaponType == type && row.level == level) return &row;
    }
    return nullptr;
}

}  // namespace sb
