// The menus' click, from the real global object.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/toggle.h"
#include "support/heard_clips.h"
#include "support/test_engine.h"

namespace sb::testing {
namespace {

// Drives the controls directly in the menu scene and counts the clicks each press causes, covering
// two kinds that sound and two that stay silent.
TEST(InterfaceSoundsTest, MenuControlsClickTheFightsOwnButtonsAndRefusedPressesDoNot) {
    TempFolder folder;
    Engine engine(GameAssetsConfig(folder.Path()));
    ASSERT_TRUE(engine.LoadScene("MainSelection"));
    engine.Frame(1.0f / 60.0f);
    auto& heard = engine.CreateObject("Ears").AddComponent<HeardClips>();
    // Clears the list before pressing and runs one frame after it, so the count belongs to this
    // press alone.
    auto pressed = [&](Button& button) {
        heard.names.clear();
        button.Press();
        engine.Frame(1.0f / 60.0f);
        return heard.Count("ui_click");
    };
    SceneObject* settings = engine.Find("Menu/Settings");
    ASSERT_TRUE(settings);
    EXPECT_EQ(pressed(*settings->GetComponent<Button>()), 1);

    // The difficulty's toggles click too, as the focus or a tap picks one.
    auto& toggle = engine.CreateObject("Hard").AddComponent<Toggle>();
    // Done by hand because the helper above takes a Button, not a Toggle.
    heard.names.clear();
    toggle.OnPointerClick(PointerEvent{});
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(heard.Count("ui_click"), 1);

    auto& hudButton = engine.CreateObject("Reload").AddComponent<Button>();
    // Being outside focus is what marks a fight button here; it is still interactable, unlike the
    // locked one below.
    hudButton.focusable = false;
    EXPECT_EQ(pressed(hudButton), 0);
    auto& refused = engine.CreateObject("Locked").AddComponent<Button>();
    refused.interactable = false;
    EXPECT_EQ(pressed(refused), 0);
}

}  // namespace
}  // namespace sb::testing
