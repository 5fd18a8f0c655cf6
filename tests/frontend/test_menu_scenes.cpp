// The game's own menu scenes, from the real assets.
#include <gtest/gtest.h>

#include <memory>

#include "frontend/credits_controller.h"
#include "frontend/main_selection_controller.h"
#include "frontend/player_menu.h"
#include "frontend/story_lobby_controller.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input_system.h"
#include "support/test_engine.h"

namespace sb::testing {
namespace {

TEST(MenuScenesTest, EachMenuLoadsWithoutErrorsAndHoldsItsController) {
    TempFolder folder;
    Engine engine(GameAssetsConfig(folder.Path()));
    LogCapture log;
    struct Case {
        const char* scene;
        bool (*holds)(Engine&);
    };
    const Case cases[] = {
        {"MainSelection",
         [](Engine& e) { return !!e.FindObjectOfType<MainSelectionController>(); }},
        {"Credits", [](Engine& e) { return !!e.FindObjectOfType<CreditsController>(); }},
        {"StoryLobby", [](Engine& e) { return !!e.FindObjectOfType<StoryLobbyController>(); }},
        // The level loader's fallback is the same lobby.
        {"Story_Lobby", [](Engine& e) { return !!e.FindObjectOfType<StoryLobbyController>(); }},
        // Every level has the pause menu, closed.
        {"World1_1",
         [](Engine& e) {
             auto* menu = e.FindObjectOfType<PlayerMenu>();
             return menu && !menu->menuUI->ActiveSelf() && !menu->IsPaused();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        ASSERT_TRUE(engine.LoadScene(c.scene));
        for (int i = 0; i < 3; ++i) engine.Frame(1.0f / 60.0f);
        EXPECT_EQ(engine.ActiveSceneName(), c.scene);
        EXPECT_TRUE(c.holds(engine));
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        // The first level opens on its video, whose player logs its time as a warning.
        int warnings = 0;
        for (const LogLine& line : log.Lines())
            warnings += line.level == LogLevel::Warning && line.text.rfind("Video Time: ", 0) != 0;
        EXPECT_EQ(warnings, 0);
    }
}

// Each menu's Settings button opens its settings panel, and the panel's Close hides it again.
TEST(MenuScenesTest, EachSettingsButtonOpensItsPanel) {
    TempFolder folder;
    Engine engine(GameAssetsConfig(folder.Path()));
    struct Case {
        const char* scene;
        std::vector<const char*> presses;  // the last one opens the settings
        const char* panel;
    };
    const Case cases[] = {
        {"MainSelection", {"Menu/Settings"}, "Menu/Settings Panel"},
        {"StoryLobby", {"StoryLobby/Panel/Buttons/Settings"}, "StoryLobby/Settings Panel"},
        // The level opens on a dialogue of two sentences, which hides the pause button.
        {"World1_2",
         {"Dialogue Box/Panel/Continue", "Dialogue Box/Panel/Continue", "Player/HUD/Pause Button",
          "Player/PauseMenu/Menu/Settings"},
         "Player/PauseMenu/Menu/Settings Panel"},
    };
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60.0f);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        ASSERT_TRUE(engine.LoadScene(c.scene));
        frames(2);
        for (const char* path : c.presses) {
            SceneObject* button = engine.Find(path);
            ASSERT_NE(button, nullptr) << path;
            engine.Service<InputSystem>().PressButton(*button);
            frames(1);
        }
        SceneObject* panel = engine.Find(c.panel);
        ASSERT_NE(panel, nullptr);  // found only while shown
        SceneObject* close = engine.Find(std::string(c.panel) + "/Panel/Close");
        ASSERT_NE(close, nullptr);
        engine.Service<InputSystem>().PressButton(*close);
        frames(1);
        EXPECT_FALSE(panel->ActiveInHierarchy());
    }
}

}  // namespace
}  // namespace sb::testing
