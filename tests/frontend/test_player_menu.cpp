/*
 * Tests the pause menu inside a small level scene that has a level controller, a HUD and a ticker
 * running on game time. The fixture enters the level during SetUp, so each test begins with the
 * menu closed and time running. Opening the menu sets the engine's time scale to zero and hides
 * the HUD, and the tests follow the ways out of that state: closing the menu, leaving for the
 * lobby or loading another scene.
 */
#include <gtest/gtest.h>

#include "frontend/player_menu.h"
#include "frontend_fixture.h"
#include "platform/core/component.h"
#include "platform/scene/type_builder.h"

namespace sb::testing {
namespace {

/// Counts the timed waits of game time that end, to show when time stands still.
class TickCounter : public Component {
  public:
    int ticks = 0;
    void Start() override { StartRoutine(Tick()); }

  private:
    Routine Tick() {
        while (true) {
            co_await Wait::Seconds(0.05f);
            ++ticks;
        }
    }
};

// Registration lets the scene's JSON create the component by name. The body is empty because it
// has no fields to read from the scene.
SB_REGISTER_COMPONENT(TickCounter) {}

class PlayerMenuTest : public FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        WriteScene("World1_2", R"({"objects": [
          {"name": "LevelController", "tag": "LevelController",
           "components": [{"type": "LevelController", "otherUI": "HUD"}]},
          {"name": "HUD"},
          {"name": "Ticker", "components": [{"type": "TickCounter"}]},
          {"name": "Pause", "components": [{"type": "PlayerMenu", "menuUI": "Pause/Menu",
             "SettingsCanvas": "Pause/Settings", "difficultyScreen": "Pause/Difficulty"}],
           "children": [{"name": "Menu"}, {"name": "Settings"}, {"name": "Difficulty"}]}]})");
        StartGame();
        Enter("World1_2");
    }
    PlayerMenu& Menu() { return Get<PlayerMenu>("Pause"); }
    int Ticks() { return Get<TickCounter>("Ticker").ticks; }
    float TimeScale() { return GetEngine().Time().timeScale; }
};

TEST_F(PlayerMenuTest, TheMenuStartsClosedAndItsPanelsHidden) {
    // The scene doesn't mark these panels inactive, so it is the menu itself that hides them when
    // it starts.
    for (const char* panel : {"Pause/Menu", "Pause/Settings", "Pause/Difficulty"})
        EXPECT_FALSE(Shown(panel)) << panel;
    EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
}

TEST_F(PlayerMenuTest, OpeningFreezesGameTimeAndHidesTheControlsClosingResumesBoth) {
    Step(10);
    const int before = Ticks();
    // Shows that the ticker really runs; without this, an unchanged count during the pause would
    // prove nothing.
    EXPECT_GT(before, 0);
    Menu().ToggleMenu();
    EXPECT_TRUE(Shown("Pause/Menu"));
    EXPECT_FALSE(Shown("HUD"));
    const double frozenAt = GetEngine().Time().time;
    Step(30);
    EXPECT_EQ(Ticks(), before);
    EXPECT_DOUBLE_EQ(GetEngine().Time().time, frozenAt);

    Menu().ToggleMenu();
    EXPECT_FALSE(Shown("Pause/Menu"));
    EXPECT_TRUE(Shown("HUD"));
    EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
    Step(10);
    EXPECT_GT(Ticks(), before);
}

TEST_F(PlayerMenuTest, ControlsHiddenBeforeThePauseStayHiddenAfterIt) {
    // Closing the menu must put the controls back as it found them rather than simply show them.
    Object("HUD").SetActive(false);  // the failed screen or a cutscene hid them
    Menu().ToggleMenu();
    Menu().ToggleMenu();
    EXPECT_FALSE(Shown("HUD"));
}

TEST_F(PlayerMenuTest, BothWaysOutLoadTheLobbyWithTimeRunning) {
    for (auto leave : {&PlayerMenu::LeaveRoom, &PlayerMenu::MainMenu}) {
        // The first pass ends in the lobby, so the level has to be entered again before the second
        // way out is tried.
        Enter("World1_2");
        Menu().ToggleMenu();
        (Menu().*leave)();
        // Checked before the switch happens: the leaving call itself restores the time scale.
        EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
        EXPECT_EQ(SceneAfterSwitch(), "StoryLobby");
    }
}

TEST_F(PlayerMenuTest, AnyOtherSceneLoadWhilePausedEndsThePauseWithTheScene) {
    Menu().ToggleMenu();
    ASSERT_FLOAT_EQ(TimeScale(), 0.0f);
    // This load goes round the menu's own methods, so nothing has closed the menu first.
    GetEngine().LoadScene("World1_3");  // a doorway or the failed screen's buttons
    EXPECT_EQ(SceneAfterSwitch(), "World1_3");
    EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
}

TEST_F(PlayerMenuTest, SettingsAndDifficultyPanelsOpenAndClose) {
    Menu().ToggleMenu();
    Menu().ToggleSettings();
    EXPECT_TRUE(Shown("Pause/Settings"));
    Menu().ToggleSettings();
    EXPECT_FALSE(Shown("Pause/Settings"));
    // Opened once more so that SettingsCancel has a shown panel to hide.
    Menu().ToggleSettings();
    Menu().SettingsCancel();
    EXPECT_FALSE(Shown("Pause/Settings"));
    Menu().ShowDifficultyScreen();
    EXPECT_TRUE(Shown("Pause/Difficulty"));
}

}  // namespace
}  // namespace sb::testing
