#include <gtest/gtest.h>

#include <string>

#include "state/player_save_state.h"
#include "state/weapon_dictionary.h"
#include "state/weapon_type.h"
#include "state/world_dictionary.h"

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

    s.previousLevel = "World1_4";
    s.currentWorld = "World1";
    s.currentLevel = s.currentCheckpoint = "World1_9";
    s.unlockedPistol = s.unlockedShotgun = s.unlockedRIfle = true;
    s.totalRifleAmmo = s.loadedShotgunAmmo = 33;
    s.difficulty = 3;
    s.isRespawn = s.isDead = true;
    s.lastSelectedWeapon = WeaponType::Rifle;
    s.InitPlayerStats();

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

TEST(WeaponType, NamesAreThePlayersSpelling) {
    EXPECT_EQ(WeaponTypeName(WeaponType::Mele), "Mele");
    EXPECT_EQ(WeaponTypeName(WeaponType::Flamethrower), "Flamethrower");
    EXPECT_EQ(WeaponTypeName(static_cast<WeaponType>(9)), "9");
}

TEST(WorldDictionary, FirstWorldIsWorld1) {
    EXPECT_EQ(WorldDictionary::FirstWorldName(), "World1");
    ASSERT_EQ(WorldDictionary::Entries().size(), 1u);
}

WeaponDictionary Parse(const std::string& text) {
    std::string error;
    auto table = WeaponDictionary::FromJson(text, error);
    EXPECT_TRUE(table.has_value()) << error;
    return table.value_or(WeaponDictionary{});
}

TEST(WeaponDictionary, ReadsRowsByMemberName) {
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
    ASSERT_NE(table.FindRow(WeaponType::Rifle, 2), nullptr);
    EXPECT_EQ(table.FindRow(WeaponType::Rifle, 2)->damage, 1.0f);
    EXPECT_EQ(table.FindRow(WeaponType::Shotgun, 2), nullptr);
    EXPECT_EQ(table.FindRow(WeaponType::Pistol, 0), nullptr);
}

TEST(WeaponDictionary, RejectsTextThatDoesNotFit) {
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
