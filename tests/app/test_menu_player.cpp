// The bot's way through the real menu scenes: main menu, lobby, alert, difficulty screen, and
// the pause menu inside a level.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "app/autoplay_bot.h"
#include "frontend/player_menu.h"
#include "frontend/rate_my_app_button.h"
#include "platform/core/engine.h"
#include "platform/core/preference_store.h"
#include "state/global_controller.h"
#include "support/test_engine.h"

namespace sb {
namespace {

class MenuPlayerTest : public ::testing::Test {
  protected:
    /// The game from the main menu, with the saved record shaped by `edit` before the menu
    /// shows, and the bot choosing `difficulty`.
    void Start(std::optional<int> difficulty,
               const std::function<void(PlayerSaveState&)>& edit = {}) {
        engine_ = std::make_unique<Engine>(testing::GameAssetsConfig(folder_.Path(), 7));
        ASSERT_TRUE(engine_->LoadScene("MainSelection"));
        engine_->Frame(kFrame);
        ASSERT_NE(GlobalController::instance, nullptr);
        if (edit) edit(GlobalController::instance->playerSaveState);
        auto& bot = engine_->Service<AutoplayBot>();
        bot.printReports = false;
        bot.SetDifficulty(difficulty);
    }
    /// Runs until a level scene is active (or 20 s of real frames have passed).
    std::string RunToALevel() {
        for (int frame = 0; frame < 1200; ++frame) {
            engine_->Frame(kFrame);
            if (engine_->ActiveSceneName().starts_with("World1_")) break;
        }
        return engine_->ActiveSceneName();
    }
    PlayerSaveState& Record() { return GlobalController::instance->playerSaveState; }

    static constexpr float kFrame = 1.0f / 60.0f;
    testing::TempFolder folder_;
    std::unique_ptr<Engine> engine_;
};

TEST_F(MenuPlayerTest, ANewStoryStartsOnTheChosenDifficultyOrElseOnTheScreensDefault) {
    struct Case {
        std::optional<int> chosen;
        int saved;
        int expected;
    };
    for (const Case c : {Case{std::nullopt, 3, 3}, Case{0, 1, 0}, Case{2, 1, 2}, Case{3, 0, 3}}) {
        SCOPED_TRACE(c.expected);
        Start(c.chosen, [&](PlayerSaveState& r) { r.difficulty = c.saved; });
        EXPECT_EQ(RunToALevel(), "World1_1");
        EXPECT_EQ(Record().difficulty, c.expected);
        EXPECT_FALSE(Record().unlockedPistol);  // the story was started over
    }
}

TEST_F(MenuPlayerTest, ASavedStoryIsContinuedResumedFromItsCheckpointOrStartedOver) {
    // A saved level or checkpoint whose scene is gone is passed over; with neither left, the
    // bot starts over, confirming the lobby's question first.
    struct Case {
        const char* level;
        const char* checkpoint;
        const char* entered;
        bool keptTheStory;
    };
    for (const Case c : {Case{"World1_3", "World1_2", "World1_3", true},
                         Case{"World1_98", "World1_2", "World1_2", true},
                         Case{"World1_98", "World1_97", "World1_1", false}}) {
        SCOPED_TRACE(c.level + std::string(" ") + c.checkpoint);
        Start(2, [&](PlayerSaveState& r) {
            r.InitPlayerStats();
            r.unlockedPistol = true;
            r.currentLevel = c.level;
            r.currentCheckpoint = c.checkpoint;
        });
        EXPECT_EQ(RunToALevel(), c.entered);
        EXPECT_EQ(Record().unlockedPistol, c.keptTheStory);
        EXPECT_EQ(Record().difficulty, c.keptTheStory ? 1 : 2);
    }
}

TEST_F(MenuPlayerTest, TheRatingPromptIsPutAsideOnTheWayIn) {
    Start(std::nullopt);
    auto* rating = engine_->FindObjectOfType<RateMyAppButton>();
    ASSERT_NE(rating, nullptr);
    rating->ShowAppRatingScreen();
    EXPECT_EQ(RunToALevel(), "World1_1");
    EXPECT_EQ(engine_->Prefs().GetInt("HasRated", -1), 0);  // not now, rather than rated
}

TEST_F(MenuPlayerTest, APauseMenuLeftOpenInALevelIsClosed) {
    Start(std::nullopt);
    ASSERT_EQ(RunToALevel(), "World1_1");
    auto* menu = engine_->FindObjectOfType<PlayerMenu>();
    ASSERT_NE(menu, nullptr);
    menu->ToggleMenu();
    menu->ShowDifficultyScreen();
    for (int frame = 0; frame < 120 && (menu->IsPaused() || menu->difficultyScreen->ActiveSelf());
         ++frame)
        engine_->Frame(kFrame);
    EXPECT_FALSE(menu->difficultyScreen->ActiveSelf());
    EXPECT_FALSE(menu->IsPaused());
    EXPECT_FLOAT_EQ(engine_->Time().timeScale, 1.0f);
}

}  // namespace
}  // namespace sb
