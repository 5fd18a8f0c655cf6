/*
 * Tests how the mouse drives the aiming joystick and how on-screen controls stay faded until a
 * finger touches the screen. The tests feed pointer, key or stick events to the InputSystem, step
 * a frame so that the components react, then read the joystick or an image's alpha. The pointer id
 * tells the devices apart: kMouse stands for the mouse, and 1 is used for a finger.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "player/mouse_aim.h"
#include "player/on_screen_controls_fade.h"
#include "support/test_engine.h"

namespace sb::testing {
namespace {

constexpr int kMouse = InputSystem::kMousePointer;

/// The player at the view's centre, a camera 10 units tall and 17.8 wide, and a HUD canvas of
/// 1280 x 720 with an aiming joystick at the lower right and a button at the lower left.
class DesktopControlsTest : public EngineTest {
  protected:
    // The anchors fix where tests must press: Aim sits at 1280 - 190 = 1090 across and 180 up,
    // Reload at (100, 100). Count has an Image but neither a Button nor a Joystick, which makes it
    // the counterexample for fading. A failed load here keeps the test body from running.
    void SetUp() override {
        WriteAsset("scenes/Desk.json", R"({"objects": [
          {"name": "Player", "components": [
            {"type": "MouseAim", "shootingJoystick": "HUD/Aim"}]},
          {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [
            {"type": "Camera", "orthographicSize": 5}]},
          {"name": "HUD", "components": [
            {"type": "UiRect"}, {"type": "Canvas", "referenceResolution": [1280, 720]},
            {"type": "OnScreenControlsFade", "untouchedAlpha": 0.25}],
           "children": [
            {"name": "Aim", "components": [
              {"type": "UiRect", "anchorMin": [1, 0], "anchorMax": [1, 0],
               "anchoredPosition": [-190, 180], "sizeDelta": [250, 250]},
              {"type": "Image", "color": [1, 1, 1, 0.8]},
              {"type": "Joystick", "upKey": "UpArrow", "downKey": "DownArrow",
               "leftKey": "LeftArrow", "rightKey": "RightArrow", "gamepadStick": "Right"}],
             "children": [{"name": "Knob", "components": [
               {"type": "UiRect", "sizeDelta": [100, 100]},
               {"type": "Image", "raycastTarget": false}]}]},
            {"name": "Reload", "components": [
              {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0],
               "anchoredPosition": [100, 100], "sizeDelta": [100, 100]},
              {"type": "Image"}, {"type": "Button"}]},
            {"name": "Count", "components": [
              {"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [0, 1],
               "anchoredPosition": [100, -50], "sizeDelta": [100, 50]}, {"type": "Image"}]}]}]})");
        MakeEngine();
        ASSERT_TRUE(GetEngine().LoadScene("Desk"));
        Step();
    }
    InputSystem& Input() { return GetEngine().Service<InputSystem>(); }
    Joystick& Aim() { return *GetEngine().Find("HUD/Aim")->GetComponent<Joystick>(); }
    float Alpha(const std::string& path) {
        return GetEngine().Find(path)->GetComponent<Image>()->color.a;
    }
};

// Canvas points: the centre (640, 360) is the player; (960, 360) is to its right, (640, 600)
// above it.
TEST_F(DesktopControlsTest, TheMouseAimsWhereThePointerIsAndTheLeftButtonFires) {
    // Pointing without the button gives a deflection of 0.18, between the thresholds 0.1 and 0.2
    // checked below. Distance does not change it: 320 units to the right gives 0.18, and 240 units
    // to the left gives -0.18 further down.
    Input().PointerMove(kMouse, {960, 360});
    Step();
    EXPECT_NEAR(Aim().Horizontal(), 0.18f, 1e-4f);
    EXPECT_NEAR(Aim().Vertical(), 0.0f, 1e-4f);
    EXPECT_FALSE(Aim().IsDeflected(0.2f)) << "turns the player, does not fire";
    EXPECT_TRUE(Aim().IsDeflected(0.1f));

    Input().PointerDown(kMouse, {640, 600});
    Step();
    EXPECT_NEAR(Aim().Horizontal(), 0.0f, 1e-4f);
    EXPECT_NEAR(Aim().Vertical(), 1.0f, 1e-4f) << "held all the way: firing";

    Input().PointerMove(kMouse, {400, 360});
    Step();
    EXPECT_NEAR(Aim().Horizontal(), -1.0f, 1e-4f) << "the fire follows the pointer";
    Input().PointerUp(kMouse, {400, 360});
    Step();
    EXPECT_NEAR(Aim().Horizontal(), -0.18f, 1e-4f);

    // A click on a control is the control's, not a shot.
    Input().PointerDown(kMouse, {100, 100});
    // The point is the middle of Reload. A shot would have pushed the stick to 1 and so past the
    // 0.2 threshold.
    Step();
    EXPECT_FALSE(Aim().IsDeflected(0.2f));
    Input().PointerUp(kMouse, {100, 100});
    Step();
}

TEST_F(DesktopControlsTest, KeysAPadOrAFingerTakeTheAimBackUntilTheMouseMovesAgain) {
    Input().PointerMove(kMouse, {960, 360});
    Step();
    ASSERT_TRUE(GetEngine().Find("Player")->GetComponent<MouseAim>()->IsAiming());

    Input().KeyDown(Key::UpArrow);
    Step();
    EXPECT_EQ(Aim().Direction(), (Vector2{0, 1}));
    Input().KeyUp(Key::UpArrow);
    // Three frames without a pointer event show that the mouse has to move to regain the aim.
    Step(3);
    EXPECT_EQ(Aim().Direction(), (Vector2{0, 0})) << "a still mouse does not take it back";

    Input().SetGamepadStick(GamepadStick::Right, {0, -1});
    // The mouse moves by one unit while the stick is held, so both compete in the same frame and
    // the stick must win.
    Input().PointerMove(kMouse, {961, 360});
    Step();
    EXPECT_EQ(Aim().Direction(), (Vector2{0, -1})) << "the pad holds it";
    Input().SetGamepadStick(GamepadStick::Right, {0, 0});
    Step();

    Input().PointerMove(kMouse, {960, 600});
    Step();
    EXPECT_TRUE(Aim().IsDeflected(0.1f));
    // The point lies clear of both controls, so it is the touch itself that takes the aim from the
    // mouse.
    Input().PointerDown(1, {300, 300});  // a finger on the view
    Step();
    EXPECT_EQ(Aim().Direction(), (Vector2{0, 0}));
}

TEST_F(DesktopControlsTest, OnScreenControlsStayTranslucentUntilTheScreenIsTouched) {
    // The fade multiplies an image's own alpha instead of replacing it: Aim goes from 0.8 to 0.2,
    // the knob from 1 to 0.25.
    EXPECT_FLOAT_EQ(Alpha("HUD/Aim"), 0.8f * 0.25f);
    EXPECT_FLOAT_EQ(Alpha("HUD/Aim/Knob"), 0.25f);
    EXPECT_FLOAT_EQ(Alpha("HUD/Reload"), 0.25f);
    EXPECT_FLOAT_EQ(Alpha("HUD/Count"), 1.0f) << "not a control";

    Input().PointerDown(kMouse, {100, 100});
    Step();
    EXPECT_FLOAT_EQ(Alpha("HUD/Reload"), 0.25f) << "a mouse click is no touch";

    Input().PointerDown(1, {1090, 180});
    Step();
    // A finger on the joystick brings back Reload as well, and Aim returns to its own 0.8 rather
    // than to 1.
    EXPECT_FLOAT_EQ(Alpha("HUD/Aim"), 0.8f);
    EXPECT_FLOAT_EQ(Alpha("HUD/Aim/Knob"), 1.0f);
    EXPECT_FLOAT_EQ(Alpha("HUD/Reload"), 1.0f);
    EXPECT_TRUE(Aim().IsPressed()) << "and the finger works the joystick";
}

}  // namespace
}  // namespace sb::testing
