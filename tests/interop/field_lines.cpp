/*
 * Turns a save state into "name=value" lines and rebuilds one from such lines, so that states can
 * be exchanged and compared as text. Writing follows a fixed field order, while reading first
 * gathers the lines into a map and so accepts them in whatever order they come. Both directions
 * walk the weapons by the same index through one name table and one helper. A field added to the
 * state needs a line in both directions under the same key.
 */
#include "interop/field_lines.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>

namespace sb::interop {
namespace {

// Nine significant digits are enough to give back the same float: 0.1f is written as 0.100000001,
// which parses to 0.1f again.
std::string Float(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// The order must match the array in Entries, since one index selects both the key prefix and the
// member.
const char* const kWeapons[] = {"pistol", "shotgun", "rifle"};

// The result points into `s`, so writing through it changes the caller's state. `i` must be 0 to 2
// and is not checked.
std::optional<WeaponStats>* Entries(PlayerSaveState& s, int i) {
    std::optional<WeaponStats>* entries[] = {&s.pistol, &s.shotgun, &s.rifle};
    return entries[i];
}

}  // namespace

std::string ToFieldLines(const PlayerSaveState& state) {
    // Entries needs a state it may modify, so the const argument is copied first.
    PlayerSaveState s = state;
    std::ostringstream o;
    for (int i = 0; i < 3; ++i) {
        const auto& w = *Entries(s, i);
        const std::string name = kWeapons[i];
        if (!w) {
            o << name << "=null\n";
            continue;
        }
        // The cast writes the enumeration as its number, so a value without a name, such as -7,
        // still gets through.
        o << name << ".weaponType=" << static_cast<int>(w->weaponType) << "\n"
          << name << ".level=" << w->level << "\n"
          << name << ".damage=" << Float(w->damage) << "\n"
          << name << ".magazineSize=" << w->magazineSize << "\n"
          << name << ".rateOfFire=" << Float(w->rateOfFire) << "\n";
    }
    o << "unlockedPistol=" << s.unlockedPistol << "\n"
      << "unlockedShotgun=" << s.unlockedShotgun << "\n"
      << "unlockedRIfle=" << s.unlockedRIfle << "\n"
      << "unlockedFlamethrower=" << s.unlockedFlamethrower << "\n"
      << "currentCheckpoint=" << s.currentCheckpoint << "\n"
      << "currentLevel=" << s.currentLevel << "\n"
      << "previousLevel=" << s.previousLevel << "\n"
      << "currentWorld=" << s.currentWorld << "\n"
      << "isDead=" << s.isDead << "\n"
      << "lastSelectedWeapon=" << static_cast<int>(s.lastSelectedWeapon) << "\n"
      << "totalPistolAmmo=" << s.totalPistolAmmo << "\n"
      << "totalRifleAmmo=" << s.totalRifleAmmo << "\n"
      << "totalShotgunAmmo=" << s.totalShotgunAmmo << "\n"
      << "loadedPistolAmmo=" << s.loadedPistolAmmo << "\n"
      << "loadedRifleAmmo=" << s.loadedRifleAmmo << "\n"
      << "loadedShotgunAmmo=" << s.loadedShotgunAmmo << "\n"
      << "health=" << Float(s.health) << "\n"
      << "isRespawn=" << s.isRespawn << "\n"
      << "difficulty=" << s.difficulty << "\n";
    return o.str();
}

PlayerSaveState FromFieldLines(const std::string& text) {
    std::map<std::string, std::string> f;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const auto cut = line.find('=');
        // The cut is at the first '=', so a value may contain more of them. Lines without one are
        // skipped, and a repeated name keeps its last value.
        if (cut != std::string::npos) f[line.substr(0, cut)] = line.substr(cut + 1);
    }
    // A missing field throws with its name instead of leaving a default that could pass for a real
    // value.
    const auto get = [&](const std::string& key) {
        auto it = f.find(key);
        if (it == f.end()) throw std::runtime_error("peer output lacks " + key);
        return it->second;
    };
    const auto integer = [&](const std::string& key) { return std::stoi(get(key)); };
    // std::stof may throw out_of_range for subnormal numbers such as 1e-45; strtof returns them.
    const auto real = [&](const std::string& key) {
        return std::strtof(get(key).c_str(), nullptr);
    };
    PlayerSaveState s;
    for (int i = 0; i < 3; ++i) {
        const std::string name = kWeapons[i];
        auto& entry = *Entries(s, i);
        if (f.count(name) && f[name] == "null") {
            entry.reset();
            continue;
        }
        // The values are listed in the order of the struct's members, which must not change on one
        // side alone.
        entry = WeaponStats{static_cast<WeaponType>(integer(name + ".weaponType")),
                            integer(name + ".level"), real(name + ".damage"),
                            integer(name + ".magazineSize"), real(name + ".rateOfFire")};
    }
    s.unlockedPistol = integer("unlockedPistol");
    s.unlockedShotgun = integer("unlockedShotgun");
    s.unlockedRIfle = integer("unlockedRIfle");
    s.unlockedFlamethrower = integer("unlockedFlamethrower");
    s.currentCheckpoint = get("currentCheckpoint");
    s.currentLevel = get("currentLevel");
    s.previousLevel = get("previousLevel");
    s.currentWorld = get("currentWorld");
    s.isDead = integer("isDead");
    s.lastSelectedWeapon = static_cast<WeaponType>(integer("lastSelectedWeapon"));
    s.totalPistolAmmo = integer("totalPistolAmmo");
    s.totalRifleAmmo = integer("totalRifleAmmo");
    s.totalShotgunAmmo = integer("totalShotgunAmmo");
    s.loadedPistolAmmo = integer("loadedPistolAmmo");
    s.loadedRifleAmmo = integer("loadedRifleAmmo");
    s.loadedShotgunAmmo = integer("loadedShotgunAmmo");
    s.health = real("health");
    s.isRespawn = integer("isRespawn");
    s.difficulty = integer("difficulty");
    return s;
}

}  // namespace sb::interop
