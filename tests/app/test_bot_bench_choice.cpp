// The bot's pick at an upgrade bench: it counts the rounds it fires with each firearm and
// raises the one it fired most, else the lowest, pressing that firearm's tab before Confirm.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/blocking_screens.h"
#include "app/bot_controls.h"
#include "app/firearm_tally.h"
#include "bench/upgrade_bench.h"
#include "platform/core/engine.h"
#include "platform/core/preference_store.h"
#include "state/global_controller.h"
#include "state/weapon_dictionary.h"
#include "support/test_engine.h"

namespace sb {
namespace {

TEST(FirearmTallyTest, CountsRoundsGoneFromTheMagazineOfTheSameFirearmOnly) {
    FirearmTally tally;
    tally.Look(WeaponType::Pistol, 10);
    tally.Look(WeaponType::Pistol, 7);   // three shots
    tally.Look(WeaponType::Pistol, 10);  // a reload
    tally.Look(WeaponType::Pistol, 9);   // one more
    tally.Look(WeaponType::Shotgun, 2);  // a switch: only a starting point
    tally.Look(WeaponType::Shotgun, 1);
    tally.LoseSight();  // a restart: the new player's magazine is no shot
    tally.Look(WeaponType::Shotgun, 6);
    tally.Look(WeaponType::Flamethrower, 100);
    tally.Look(WeaponType::Flamethrower, 40);
    EXPECT_EQ(tally.Fired(WeaponType::Pistol), 4);
    EXPECT_EQ(tally.Fired(WeaponType::Shotgun), 1);
    EXPECT_EQ(tally.Fired(WeaponType::Rifle), 0);
    EXPECT_EQ(tally.Fired(WeaponType::Flamethrower), 0);
}

struct ChoiceCase {
    const char* what;
    /// Rounds fired with the pistol, the shotgun, the rifle.
    int fired[3];
    /// Saved levels; a negative one is a locked firearm.
    int levels[3];
    std::optional<WeaponType> expected;
};

class UpgradeChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(UpgradeChoiceTest, PicksTheFirearmFiredMostElseTheLowest) {
    const ChoiceCase& c = GetParam();
    // Two levels a firearm: level 1 is the top.
    WeaponDictionary table;
    for (WeaponType type : kFirearmTypes)
        for (int level = 0; level < 2; ++level)
            table.weapons.push_back(WeaponStats{type, level, 5.0f, 10, 0.25f});
    PlayerSaveState record;
    FirearmTally tally;
    for (int i = 0; i < 3; ++i) {
        const WeaponType type = kFirearmTypes[i];
        *record.UnlockFlagOf(type) = c.levels[i] >= 0;
        *record.StatsOf(type) =
            WeaponStats{type, c.levels[i] < 0 ? 0 : c.levels[i], 5.0f, 10, 0.25f};
        tally.Look(type, 100);
        tally.Look(type, 100 - c.fired[i]);
    }
    EXPECT_EQ(tally.UpgradeChoice(record, table), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpgradeChoiceTest,
    ::testing::Values(
        ChoiceCase{"most fired", {5, 30, 2}, {0, 0, 0}, WeaponType::Shotgun},
        ChoiceCase{"most fired, though at a higher level", {0, 3, 9}, {0, 0, 0}, WeaponType::Rifle},
        ChoiceCase{
            "most fired is at the top: the next most", {50, 0, 4}, {1, 0, 0}, WeaponType::Rifle},
        ChoiceCase{"most fired is locked", {0, 0, 40}, {0, 0, -1}, WeaponType::Pistol},
        ChoiceCase{"none fired: the lowest level", {0, 0, 0}, {1, 1, 0}, WeaponType::Rifle},
        ChoiceCase{"a tie: the lower level", {6, 6, 0}, {1, 0, 0}, WeaponType::Shotgun},
        ChoiceCase{"everything at the top or locked", {9, 9, 9}, {1, 1, -1}, std::nullopt}));

// The real bench of World1_6 with its panel open after a win; the bot's answers go through
// the panel's own tabs and buttons.
class BenchPanelAnswer : public ::testing::Test {
  protected:
    void SetUp() override {
        engine_.emplace(testing::GameAssetsConfig(folder_.Path()));
        ASSERT_TRUE(engine_->LoadScene("World1_6"));
        for (int i = 0; i < 10; ++i) engine_->Frame(1.0f / 60.0f);
        ASSERT_NE(GlobalController::instance, nullptr);
        bench_ = engine_->FindObjectOfType<UpgradeBench>();
        ASSERT_NE(bench_, nullptr);
    }
    PlayerSaveState& Record() { return GlobalController::instance->playerSaveState; }
    void Unlock(WeaponType type, int level) {
        GlobalController::instance->UnlockWeapon(type);
        GlobalController::instance->UpgradeWeapon(type, level);
    }
    /// Opens the panel as after the win and lets the bot answer until it is closed; returns
    /// the firearm previewed when the panel went.
    std::optional<WeaponType> Answer(const FirearmTally& tally) {
        bench_->canUpgrade = true;
        bench_->EnableUpgradeUI();
        BotControls controls(*engine_);
        BlockingScreens screens(controls);
        std::optional<WeaponType> previewed;
        for (int frame = 0; frame < 600 && bench_->PanelOpen(); ++frame) {
            previewed = bench_->PreviewedWeapon();
            screens.AnswerUp({*engine_, nullptr, false, &tally});
            engine_->Frame(1.0f / 60.0f);
        }
        EXPECT_FALSE(bench_->PanelOpen());
        return previewed;
    }
    int Level(WeaponType type) { return (*Record().StatsOf(type))->level; }

    testing::TempFolder folder_;
    std::optional<Engine> engine_;
    UpgradeBench* bench_ = nullptr;
};

TEST_F(BenchPanelAnswer, PressesTheTabOfTheFirearmFiredMostThenConfirms) {
    Unlock(WeaponType::Pistol, 2);
    Unlock(WeaponType::Shotgun, 1);
    Unlock(WeaponType::Rifle, 0);
    FirearmTally tally;
    tally.Look(WeaponType::Shotgun, 8);
    tally.Look(WeaponType::Shotgun, 2);
    // The panel opens on the pistol: the shotgun's tab has to be pressed.
    EXPECT_EQ(Answer(tally), WeaponType::Shotgun);
    EXPECT_EQ(Level(WeaponType::Pistol), 2);
    EXPECT_EQ(Level(WeaponType::Shotgun), 2);
    EXPECT_EQ(Level(WeaponType::Rifle), 0);
    EXPECT_TRUE(bench_->hasBeenUsed);
    EXPECT_EQ(engine_->Prefs().GetInt("World1_UpgradeBench", 0), 6);
}

TEST_F(BenchPanelAnswer, ClosesThePanelWhenNoFirearmCanBeRaised) {
    const int top = 5;  // the table's highest level
    ASSERT_NE(GlobalController::instance->weaponDictionary.FindRow(WeaponType::Pistol, top),
              nullptr);
    Unlock(WeaponType::Pistol, top);
    Record().unlockedShotgun = false;
    Record().unlockedRIfle = false;
    Answer(FirearmTally{});
    EXPECT_EQ(Level(WeaponType::Pistol), top);
    EXPECT_FALSE(bench_->hasBeenUsed);
    EXPECT_EQ(engine_->Prefs().GetInt("World1_UpgradeBench", 0), 0);
}

}  // namespace
}  // namespace sb
