// The menus' click, from the real global object.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "support/heard_clips.h"
#include "support/test_engine.h"

namespace sb::testing {
namespace {

TEST(InterfaceSoundsTest, MenuButtonsClickTheFightsOwnButtonsAndRefusedPressesDoNot) {
    TempFolder folder;
    Engine engine(GameAssetsConfig(folder.Path()));
    ASSERT_TRUE(engine.LoadScene("MainSelection"));
    engine.Frame(1.0f / 60.0f);
    auto& heard = engine.CreateObject("Ears").AddComponent<HeardClips>();
    auto pressed = [&](Button& button) {
        heard.names.clear();
        button.Press();
        engine.Frame(1.0f / 60.0f);
        return heard.Count("ui_click");
    };
    SceneObject* settings = engine.Find("Menu/Settings");
    ASSERT_TRUE(settings);
    EXPECT_EQ(pressed(*settings->GetComponent<Button>()), 1);

    auto& hudButton = engine.CreateObject("Reload").AddComponent<Button>();
    hudButton.focusable = false;
    EXPECT_EQ(pressed(hudButton), 0);
    auto& refused = engine.CreateObject("Locked").AddComponent<Button>();
    refused.interactable = false;
    EXPECT_EQ(pressed(refused), 0);
}

}  // namespace
}  // namespace sb::testing
