/*
 * Checks the helpers that split a scene name into world and level, join the two again and build
 * preference keys from a world name.
 */
#include <gtest/gtest.h>

#include "state/game_names.h"

namespace sb::names {
namespace {

TEST(LevelSceneName, ParsesWorldAndNumber) {
    // The level is the text between the first and second underscore, and all of it must be a
    // number that fits an int. So 3_b gives 3, while 12x and 99999999999 give 0. Without an
    // underscore the whole name is the world.
    const struct {
        const char* scene;
        const char* world;
        int level;
    } cases[] = {
        {"World1_12", "World1", 12},
        {"World1_x", "World1", 0},
        {"World1_3_b", "World1", 3},
        {"World1_1", "World1", 1},
        {"World1_", "World1", 0},
        {"World1_007", "World1", 7},
        {"World1_-2", "World1", -2},
        {"World1_12x", "World1", 0},
        {"World1_99999999999", "World1", 0},
        {"Lobby", "Lobby", 0},
        {"_5", "", 5},
    };
    for (const auto& c : cases) {
        const LevelSceneName parsed = ParseLevelSceneName(c.scene);
        EXPECT_EQ(parsed.world, c.world) << c.scene;
        EXPECT_EQ(parsed.level, c.level) << c.scene;
    }
}

TEST(LevelSceneName, FormatsWithoutLeadingZerosAndParsesBack) {
    EXPECT_EQ(FormatLevelSceneName("World1", 1), "World1_1");
    for (int level : {1, 9, 10, 12, 250}) {
        EXPECT_EQ(ParseLevelSceneName(FormatLevelSceneName("World1", level)).level, level);
    }
}

TEST(PreferenceKeys, WorldKeysAreBuiltFromTheWorldName) {
    EXPECT_EQ(WorldProgressKey("World1"), "World1");
    EXPECT_EQ(UpgradeBenchKey("World1"), "World1_UpgradeBench");
}

}  // namespace
}  // namespace sb::names
