/*
 * Converts a save state to JSON text and back. Going out, each field is copied into an object that
 * keeps insertion order, then printed. Coming in, the text is parsed and its keys are looked up in
 * tables that map a field name to a setter, which checks the value's type and range before storing
 * it. Readers report a bad value by throwing, and FromJson turns that into its error text. Both
 * directions spell the field names separately, so a name has to change in both together.
 */
#include "save_json.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/core/number_text.h"
#include "state/difficulty.h"

namespace sb::savetool {
namespace {

using Json = nlohmann::ordered_json;

// Carries a complete message naming the field. The readers throw it from any depth and FromJson
// catches it, so callers get an error string instead.
class FieldError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// The float's shortest decimal form read back as a double, so 0.2f prints as 0.2.
Json Number(float value) {
    if (!std::isfinite(value)) return nullptr;  // JSON has no such numbers
    // Widening 0.2f directly would print 0.20000000298023224.
    return std::strtod(sb::ShortestText(value).c_str(), nullptr);
}

// An empty slot becomes null, which ReadWeapon turns back into an empty slot.
Json Weapon(const std::optional<WeaponStats>& w) {
    if (!w) return nullptr;
    Json o = Json::object();
    o["weaponType"] = static_cast<int32_t>(w->weaponType);
    o["level"] = w->level;
    o["damage"] = Number(w->damage);
    o["magazineSize"] = w->magazineSize;
    o["rateOfFire"] = Number(w->rateOfFire);
    return o;
}

std::string Where(const std::string& path) {
    return "field \"" + path + "\"";
}

bool Bool(const Json& v, const std::string& path) {
    if (!v.is_boolean()) throw FieldError(Where(path) + " must be true or false");
    return v.get<bool>();
}

// A number written with a fraction or exponent, even 3.0, is parsed as floating point and refused
// here.
int32_t Int(const Json& v, const std::string& path) {
    if (!v.is_number_integer()) throw FieldError(Where(path) + " must be an integer");
    const auto n = v.get<int64_t>();
    // Must be tested as unsigned: 18446744073709551615 read as int64_t becomes -1 and would pass
    // the range test below.
    if (v.is_number_unsigned() &&
        v.get<uint64_t>() > uint64_t{std::numeric_limits<int32_t>::max()}) {
        throw FieldError(Where(path) + " is out of the 32-bit range");
    }
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) {
        throw FieldError(Where(path) + " is out of the 32-bit range");
    }
    return static_cast<int32_t>(n);
}

// Whole numbers are accepted too, so 100 is as good as 100.0.
float Float(const Json& v, const std::string& path) {
    if (!v.is_number()) throw FieldError(Where(path) + " must be a number");
    const double d = v.get<double>();
    // Halfway between the largest float and the next power of two: anything below rounds to a
    // finite float (3.4028235e+38, the shortest text of the largest one, among them).
    constexpr double kRoundsToInfinity =
        static_cast<double>(std::numeric_limits<float>::max()) + 0x1p103;
    // The bound itself is refused because a tie rounds up to infinity. The negated comparison also
    // turns away NaN, for which every ordering test is false.
    if (!(std::abs(d) < kRoundsToInfinity)) {
        throw FieldError(Where(path) + " is beyond single precision");
    }
    return static_cast<float>(d);
}

std::string Text(const Json& v, const std::string& path) {
    if (!v.is_string()) throw FieldError(Where(path) + " must be a string");
    return v.get<std::string>();
}

// Walks the keys present in the object, not the table: an absent field leaves its target
// untouched, while a name missing from the table is an error. An empty path means the top level,
// so "damage" inside "pistol" is reported as "pistol.damage" but a top-level name stands alone.
template <class Setter>
void ReadObject(const Json& object, const std::string& path,
                const std::map<std::string, Setter>& fields) {
    if (!object.is_object())
        throw FieldError((path.empty() ? "the save" : Where(path)) + " must be a JSON object");
    for (const auto& [name, value] : object.items()) {
        auto it = fields.find(name);
        const std::string where = path.empty() ? name : path + "." + name;
        if (it == fields.end()) throw FieldError("unknown " + Where(where));
        it->second(value, where);
    }
}

using Setter = std::function<void(const Json&, const std::string&)>;

// Null means no weapon, whereas an empty object gives a weapon whose stats all keep their
// WeaponStats defaults.
std::optional<WeaponStats> ReadWeapon(const Json& v, const std::string& path) {
    if (v.is_null()) return std::nullopt;
    WeaponStats w;
    // Setter is given explicitly because it cannot be deduced from a braced table.
    ReadObject<Setter>(
        v, path,
        {{"weaponType",
          [&](const Json& x, const std::string& p) {
              // Only the 32-bit range is checked, not whether the number is a listed weapon type.
              w.weaponType = static_cast<WeaponType>(Int(x, p));
          }},
         {"level", [&](const Json& x, const std::string& p) { w.level = Int(x, p); }},
         {"damage", [&](const Json& x, const std::string& p) { w.damage = Float(x, p); }},
         {"magazineSize", [&](const Json& x, const std::string& p) { w.magazineSize = Int(x, p); }},
         {"rateOfFire", [&](const Json& x, const std::string& p) { w.rateOfFire = Float(x, p); }}});
    return w;
}

}  // namespace

std::string ToJson(const PlayerSaveState& s) {
    Json o = Json::object();
    o["pistol"] = Weapon(s.pistol);
    o["shotgun"] = Weapon(s.shotgun);
    o["rifle"] = Weapon(s.rifle);
    o["unlockedPistol"] = s.unlockedPistol;
    o["unlockedShotgun"] = s.unlockedShotgun;
    o["unlockedRIfle"] = s.unlockedRIfle;
    o["unlockedFlamethrower"] = s.unlockedFlamethrower;
    o["currentCheckpoint"] = s.currentCheckpoint;
    o["currentLevel"] = s.currentLevel;
    o["previousLevel"] = s.previousLevel;
    o["currentWorld"] = s.currentWorld;
    o["isDead"] = s.isDead;
    o["lastSelectedWeapon"] = static_cast<int32_t>(s.lastSelectedWeapon);
    o["totalPistolAmmo"] = s.totalPistolAmmo;
    o["totalRifleAmmo"] = s.totalRifleAmmo;
    o["totalShotgunAmmo"] = s.totalShotgunAmmo;
    o["loadedPistolAmmo"] = s.loadedPistolAmmo;
    o["loadedRifleAmmo"] = s.loadedRifleAmmo;
    o["loadedShotgunAmmo"] = s.loadedShotgunAmmo;
    o["health"] = Number(s.health);
    o["isRespawn"] = s.isRespawn;
    o["difficulty"] = s.difficulty;
    // Saves are other programs' bytes: text that is not UTF-8 is shown with replacements.
    return o.dump(2, ' ', false, Json::error_handler_t::replace);
}

// Returns nothing and sets error on failure. On success error is left alone and warnings may have
// been appended. Fields missing from the text keep the defaults of PlayerSaveState.
std::optional<PlayerSaveState> FromJson(std::string_view text, std::string& error,
                                        std::vector<std::string>& warnings) {
    const Json document = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    // With exceptions off, a syntax error, including empty text, yields a discarded value. A bare
    // null parses, and is refused later for not being an object.
    if (document.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    PlayerSaveState s;
    // Each helper binds a setter to one field of s by reference, so the setters must not outlive
    // s. They live only in the table built for the ReadObject call.
    const auto boolean = [](bool& f) {
        return Setter([&f](const Json& v, const std::string& p) { f = Bool(v, p); });
    };
    const auto integer = [](int32_t& f) {
        return Setter([&f](const Json& v, const std::string& p) { f = Int(v, p); });
    };
    const auto text_ = [](std::string& f) {
        return Setter([&f](const Json& v, const std::string& p) { f = Text(v, p); });
    };
    const auto weapon = [](std::optional<WeaponStats>& f) {
        return Setter([&f](const Json& v, const std::string& p) { f = ReadWeapon(v, p); });
    };
    // The first bad field in document order ends the reading. The partly filled state is dropped.
    try {
        ReadObject<Setter>(
            document, "",
            {{"pistol", weapon(s.pistol)},
             {"shotgun", weapon(s.shotgun)},
             {"rifle", weapon(s.rifle)},
             {"unlockedPistol", boolean(s.unlockedPistol)},
             {"unlockedShotgun", boolean(s.unlockedShotgun)},
             {"unlockedRIfle", boolean(s.unlockedRIfle)},
             {"unlockedFlamethrower", boolean(s.unlockedFlamethrower)},
             {"currentCheckpoint", text_(s.currentCheckpoint)},
             {"currentLevel", text_(s.currentLevel)},
             {"previousLevel", text_(s.previousLevel)},
             {"currentWorld", text_(s.currentWorld)},
             {"isDead", boolean(s.isDead)},
             {"lastSelectedWeapon", Setter([&s](const Json& v, const std::string& p) {
                  s.lastSelectedWeapon = static_cast<WeaponType>(Int(v, p));
              })},
             {"totalPistolAmmo", integer(s.totalPistolAmmo)},
             {"totalRifleAmmo", integer(s.totalRifleAmmo)},
             {"totalShotgunAmmo", integer(s.totalShotgunAmmo)},
             {"loadedPistolAmmo", integer(s.loadedPistolAmmo)},
             {"loadedRifleAmmo", integer(s.loadedRifleAmmo)},
             {"loadedShotgunAmmo", integer(s.loadedShotgunAmmo)},
             {"health",
              Setter([&s](const Json& v, const std::string& p) { s.health = Float(v, p); })},
             {"isRespawn", boolean(s.isRespawn)},
             {"difficulty", integer(s.difficulty)}});
    } catch (const FieldError& e) {
        error = e.what();
        return std::nullopt;
    }
    // Out of range is only a warning and the value is kept as given: 7 is returned as 7, with a
    // warning that it plays as 3. The range in the message is literal text, so it must follow any
    // change to the two constants.
    if (s.difficulty < kLowestDifficulty || s.difficulty > kHighestDifficulty) {
        warnings.push_back(
            "\"difficulty\" " + std::to_string(s.difficulty) +
            " is outside 0 to 3; the game plays it as " +
            std::to_string(std::clamp(s.difficulty, kLowestDifficulty, kHighestDifficulty)));
    }
    return s;
}

}  // namespace sb::savetool
