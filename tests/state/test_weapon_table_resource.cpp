#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "state/player_save_state.h"
#include "state/weapon_dictionary.h"

namespace sb {
namespace {

// The shipped table: every firearm has rows 0..5 without gaps, level 0 is the story-start
// stats, and each level beats the one before on every number.
TEST(WeaponTableResource, EveryFirearmClimbsFromItsStartingStats) {
    std::ifstream file(std::string(STRAINBREAKER_SOURCE_DIR) +
                       "/assets/resources/WeaponDictionary.json");
    ASSERT_TRUE(file) << "assets/resources/WeaponDictionary.json is missing";
    std::stringstream text;
    text << file.rdbuf();
    std::string error;
    const auto table = WeaponDictionary::FromJson(text.str(), error);
    ASSERT_TRUE(table.has_value()) << error;

    PlayerSaveState start;
    start.InitPlayerStats();
    for (const WeaponStats& initial : {*start.pistol, *start.shotgun, *start.rifle}) {
        SCOPED_TRACE(WeaponTypeName(initial.weaponType));
        const WeaponStats* previous = table->FindRow(initial.weaponType, 0);
        ASSERT_NE(previous, nullptr);
        EXPECT_EQ(*previous, initial);
        int level = 1;
        for (; const WeaponStats* row = table->FindRow(initial.weaponType, level); ++level) {
            EXPECT_GT(row->damage, previous->damage) << "level " << level;
            EXPECT_GT(row->magazineSize, previous->magazineSize) << "level " << level;
            EXPECT_LT(row->rateOfFire, previous->rateOfFire) << "level " << level;
            EXPECT_GT(row->rateOfFire, 0.0f);
            previous = row;
        }
        EXPECT_GE(level - 1, 5) << "highest level";
        // No rows beyond a gap: the bench's next level would be unreachable otherwise.
        for (const WeaponStats& row : table->weapons) {
            if (row.weaponType == initial.weaponType) {
                EXPECT_LT(row.level, level);
            }
        }
    }
}

}  // namespace
}  // namespace sb
