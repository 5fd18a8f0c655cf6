/*
 * Checks the in-memory save record, its per-weapon accessors, the weapon names and the weapon
 * table read from JSON. The record has two distinct starting points: construction leaves the
 * weapon entries zeroed, while `InitPlayerStats` fills in firearm values. Table tests run from
 * text through `WeaponDictionary::FromJson` to `FindRow`, where bad text gives an empty optional
 * plus a message.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "state/player_save_state.h"
#include "state/weapon_dictionary.h"
#include "state/weapon_type.h"

namespace sb {
namespace {

TEST(PlayerSaveState, ConstructionAndStoryStartDiffer) {
    PlayerSaveState s;
    for (const auto* entry : {&s.pistol, &s.shotgun, &s.rifle}) {
        ASSERT_TRUE(entry->has_value());
        EXPECT_EQ(**entry, WeaponStats{});  // all zero, so the type reads Pistol
    }
    EXPECT_EQ(s.health, 0.0f);
    EXPECT_EQ(s.difficulty, 1);
    EXPECT_EQ(s.lastSelectedWeapon, WeaponType::Mele);
    EXPECT_FALSE(s.unlockedFlamethrower);

    // Moves fields off their defaults so the checks below can tell a reset from a field left
    // alone: `previousLevel` and `currentWorld` survive `InitPlayerStats`, while level and
    // checkpoint are cleared.
    s.previousLevel = "World1_4";
    s.currentWorld = "World1";
    s.currentLevel = s.currentCheckpoint = "World1_9";
    s.unlockedPistol = s.unlockedShotgun = s.unlockedRIfle = true;
    s.totalRifleAmmo = s.loadedShotgunAmmo = 33;
    s.difficulty = 3;
    s.isRespawn = s.isDead = true;
    s.lastSelectedWeapon = WeaponType::Rifle;
    s.InitPlayerStats();

    // The order is type, level, damage, magazine size, rate of fire, so the pistol starts at level
    // 0 with damage 5, magazine size 10 and rate 0.25.
    EXPECT_EQ(s.pistol, (WeaponStats{WeaponType::Pistol, 0, 5.0f, 10, 0.25f}));
    EXPECT_EQ(s.shotgun, (WeaponStats{WeaponType::Shotgun, 0, 3.0f, 10, 0.25f}));
    EXPECT_EQ(s.rifle, (WeaponStats{WeaponType::Rifle, 0, 10.0f, 20, 0.2f}));
    EXPECT_FALSE(s.unlockedPistol || s.unlockedShotgun || s.unlockedRIfle);
    EXPECT_TRUE(s.unlockedFlamethrower);
    EXPECT_EQ(s.currentLevel, "");
    EXPECT_EQ(s.currentCheckpoint, "");
    EXPECT_EQ(s.previousLevel, "World1_4");
    EXPECT_EQ(s.currentWorld, "World1");
    EXPECT_EQ(s.health, 100.0f);
    EXPECT_EQ(s.totalRifleAmmo, 0);
    EXPECT_EQ(s.loadedShotgunAmmo, 0);
    EXPECT_EQ(s.difficulty, 1);
    EXPECT_FALSE(s.isRespawn || s.isDead);
    EXPECT_EQ(s.lastSelectedWeapon, WeaponType::Mele);
}

TEST(PlayerSaveState, InitPlayerStatsRestoresMissingWeaponEntries) {
    PlayerSaveState s;
    s.rifle.reset();
    EXPECT_FALSE(s.HasAllWeaponEntries());
    s.InitPlayerStats();
    EXPECT_TRUE(s.HasAllWeaponEntries());
}

TEST(PlayerSaveState, PerWeaponAccessReachesThatWeaponsOwnFields) {
    struct Case {
        WeaponType type;
        // Pointers to members let one loop build the expected record for each weapon without
        // calling the accessors being tested.
        std::optional<WeaponStats> PlayerSaveState::*stats;
        int32_t PlayerSaveState::*reserve;
        int32_t PlayerSaveState::*loaded;
        bool PlayerSaveState::*unlocked;
    };
    const Case cases[] = {
        {WeaponType::Pistol, &PlayerSaveState::pistol, &PlayerSaveState::totalPistolAmmo,
         &PlayerSaveState::loadedPistolAmmo, &PlayerSaveState::unlockedPistol},
        {WeaponType::Shotgun, &PlayerSaveState::shotgun, &PlayerSaveState::totalShotgunAmmo,
         &PlayerSaveState::loadedShotgunAmmo, &PlayerSaveState::unlockedShotgun},
        {WeaponType::Rifle, &PlayerSaveState::rifle, &PlayerSaveState::totalRifleAmmo,
         &PlayerSaveState::loadedRifleAmmo, &PlayerSaveState::unlockedRIfle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WeaponTypeName(c.type));
        PlayerSaveState s;
        (*s.StatsOf(c.type))->level = 4;
        *s.ReserveOf(c.type) = 17;
        *s.LoadedOf(c.type) = 3;
        *s.UnlockFlagOf(c.type) = true;
        // Exactly the one weapon's fields moved: the rest of the record is untouched.
        PlayerSaveState expected;
        (expected.*c.stats)->level = 4;
        expected.*c.reserve = 17;
        expected.*c.loaded = 3;
        expected.*c.unlocked = true;
        EXPECT_EQ(s, expected);
        EXPECT_TRUE(std::as_const(s).IsUnlocked(c.type));
        // Compares addresses: the const overload must return the stored entry itself, not an equal
        // one elsewhere.
        EXPECT_EQ(std::as_const(s).StatsOf(c.type), &(s.*c.stats));
    }
}

TEST(PlayerSaveState, OtherWeaponsHaveNoFirearmFields) {
    PlayerSaveState s;
    // 9 is a value without a name; the lookups must answer null for it instead of falling back to
    // another weapon's fields.
    for (WeaponType type : {WeaponType::Mele, WeaponType::Flamethrower, WeaponType{9}}) {
        SCOPED_TRACE(WeaponTypeName(type));
        EXPECT_EQ(s.StatsOf(type), nullptr);
        EXPECT_EQ(s.ReserveOf(type), nullptr);
        EXPECT_EQ(s.LoadedOf(type), nullptr);
    }
    // Mele reads as unlocked with no flag behind it, so callers must check `UnlockFlagOf` for null
    // before writing. The flamethrower has a flag but no stats or ammo.
    EXPECT_TRUE(s.IsUnlocked(WeaponType::Mele));
    EXPECT_EQ(s.UnlockFlagOf(WeaponType::Mele), nullptr);
    EXPECT_EQ(s.UnlockFlagOf(WeaponType::Flamethrower), &s.unlockedFlamethrower);
    s.unlockedFlamethrower = true;
    EXPECT_TRUE(s.IsUnlocked(WeaponType::Flamethrower));
    EXPECT_FALSE(s.IsUnlocked(WeaponType{9}));
}

TEST(WeaponType, NamesAreThePlayersSpelling) {
    EXPECT_EQ(WeaponTypeName(WeaponType::Mele), "Mele");
    EXPECT_EQ(WeaponTypeName(WeaponType::Flamethrower), "Flamethrower");
    EXPECT_EQ(WeaponTypeName(static_cast<WeaponType>(9)), "9");
}

// Records a failed parse without stopping, since GoogleTest's fatal assertions need a function
// returning void; the caller then continues with an empty table.
WeaponDictionary Parse(const std::string& text) {
    std::string error;
    auto table = WeaponDictionary::FromJson(text, error);
    EXPECT_TRUE(table.has_value()) << error;
    return table.value_or(WeaponDictionary{});
}

TEST(WeaponDictionary, ReadsRowsByMemberName) {
    // The first row lists its members in reverse and still fills the right fields. Missing members
    // stay zero, so `{}` equals a default `WeaponStats`.
    const WeaponDictionary table = Parse(R"({"weapons": [
        {"rateOfFire": 0.3, "magazineSize": 12, "damage": 4.5, "level": 2, "weaponType": 1},
        {"weaponType": 2, "level": 1, "comment": "unknown members are ignored"},
        {}
    ], "version": 7})");
    ASSERT_EQ(table.weapons.size(), 3u);
    EXPECT_EQ(table.weapons[0], (WeaponStats{WeaponType::Shotgun, 2, 4.5f, 12, 0.3f}));
    EXPECT_EQ(table.weapons[1], (WeaponStats{WeaponType::Rifle, 1, 0.0f, 0, 0.0f}));
    EXPECT_EQ(table.weapons[2], WeaponStats{});
}

TEST(WeaponDictionary, FindsTheFirstMatchingRowOrNone) {
    const WeaponDictionary table = Parse(R"({"weapons": [
        {"weaponType": 2, "level": 2, "damage": 1},
        {"weaponType": 1, "level": 3, "damage": 2},
        {"weaponType": 2, "level": 2, "damage": 3}]})");
    // Rows 0 and 2 both match rifle level 2, and damage 1 shows that the earlier one wins. Type
    // and level must both match: the shotgun has only level 3, so asking for level 2 gives null.
    ASSERT_NE(table.FindRow(WeaponType::Rifle, 2), nullptr);
    EXPECT_EQ(table.FindRow(WeaponType::Rifle, 2)->damage, 1.0f);
    EXPECT_EQ(table.FindRow(WeaponType::Shotgun, 2), nullptr);
    EXPECT_EQ(table.FindRow(WeaponType::Pistol, 0), nullptr);
}

TEST(WeaponDictionary, RejectsTextThatDoesNotFit) {
    // Pairs an input with a fragment its message must contain. Rows count from zero, so a fault in
    // the second row is reported as row 1. The magazine size 99999999999 is valid JSON but exceeds
    // the 32-bit maximum of 2147483647.
    const std::pair<const char*, const char*> cases[] = {
        {"{", "not valid JSON"},
        {"[1, 2]", "not a JSON object"},
        {R"({"weapons": {}})", "not an array"},
        {R"({"weapons": [5]})", "row 0 is not an object"},
        {R"({"weapons": [{}, {"level": "two"}]})", "row 1: \"level\" is not an integer"},
        {R"({"weapons": [{"damage": true}]})", "\"damage\" is not a number"},
        {R"({"weapons": [{"magazineSize": 99999999999}]})", "out of range"},
    };
    for (const auto& [text, expected] : cases) {
        std::string error;
        EXPECT_FALSE(WeaponDictionary::FromJson(text, error).has_value()) << text;
        EXPECT_NE(error.find(expected), std::string::npos) << text << " gave: " << error;
    }
}

}  // namespace
}  // namespace sb
