#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_system.h"
#include "ui_fixture.h"

namespace sb {
namespace {

using testing::UiTest;

/// A menu of buttons on the 1000 x 500 canvas: a column of three on the left and a row of two
/// on the right, each counting its clicks.
class FocusNavigation : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        for (const char* name : {"Play", "Options", "Quit"})
            MakeButton(name, 100, 380 - 120 * static_cast<float>(buttons_.size()));
        MakeButton("Left", 600, 380);
        MakeButton("Right", 800, 380);
    }
    Button& MakeButton(const std::string& name, float x, float y, SceneObject* parent = nullptr) {
        SceneObject& o = Widget(name, x, y, 150, 60, parent);
        o.AddComponent<Image>();
        Button& button = o.AddComponent<Button>();
        button.onClick.AddListener([this, name] { clicks_.push_back(name); });
        buttons_.push_back(&button);
        return button;
    }
    void Key(Key key) {
        Input().KeyDown(key);
        Input().KeyUp(key);
        Step();
    }
    /// The focused control's object name, or "" for none.
    std::string Focused() {
        Selectable* focused = GetEngine().Service<UiSystem>().Focus().Focused();
        return focused ? focused->GetObject().name : "";
    }
    std::vector<std::string> TabOrder(int presses) {
        std::vector<std::string> order;
        for (int i = 0; i < presses; ++i) {
            Key(Key::Tab);
            order.push_back(Focused());
        }
        return order;
    }

    std::vector<Button*> buttons_;
    std::vector<std::string> clicks_;
};

TEST_F(FocusNavigation, TabStepsInReadingOrderAndWrapsShiftTabGoesBack) {
    EXPECT_EQ(Focused(), "");
    EXPECT_EQ(TabOrder(6),
              (std::vector<std::string>{"Play", "Left", "Right", "Options", "Quit", "Play"}));
    Input().KeyDown(Key::LeftShift);
    Key(Key::Tab);
    EXPECT_EQ(Focused(), "Quit");
}

TEST_F(FocusNavigation, ArrowsAndTheDpadMoveToTheNearestControlThatWay) {
    struct Case {
        sb::Key key;
        const char* to;
    };
    Key(Key::DownArrow);  // the first key only takes the focus
    EXPECT_EQ(Focused(), "Play");
    for (const Case c :
         {Case{Key::DownArrow, "Options"}, Case{Key::GamepadDpadDown, "Quit"},
          Case{Key::DownArrow, "Quit"}, Case{Key::UpArrow, "Options"}, Case{Key::UpArrow, "Play"},
          Case{Key::RightArrow, "Left"}, Case{Key::GamepadDpadRight, "Right"},
          Case{Key::LeftArrow, "Left"}, Case{Key::DownArrow, "Options"}}) {
        Key(c.key);
        EXPECT_EQ(Focused(), c.to) << KeyName(c.key);
    }
}

TEST_F(FocusNavigation, ReturnAndPadAPressTheFocusedControlOnly) {
    Key(Key::GamepadA);  // nothing focused: nothing pressed, the ring shows on the first
    EXPECT_TRUE(clicks_.empty());
    EXPECT_EQ(Focused(), "Play");
    Key(Key::Return);
    Key(Key::DownArrow);
    Key(Key::GamepadA);
    EXPECT_EQ(clicks_, (std::vector<std::string>{"Play", "Options"}));
}

TEST_F(FocusNavigation, OnlyWhatATapCouldReachTakesTheFocus) {
    buttons_[1]->interactable = false;          // Options
    buttons_[4]->GetObject().SetActive(false);  // Right
    buttons_[2]->focusable = false;             // Quit, which has keys of its own
    // An alert over the left column: its shade covers Play, and it has a button of its own.
    SceneObject& alert = Widget("Alert", 0, 200, 500, 300);
    alert.AddComponent<Image>();
    MakeButton("Yes", 200, 300, &alert);
    Step();
    EXPECT_EQ(TabOrder(3), (std::vector<std::string>{"Yes", "Left", "Yes"}));

    // The focused control covered later loses the focus.
    Key(Key::Tab);
    ASSERT_EQ(Focused(), "Left");
    SceneObject& cover = Widget("Cover", 550, 350, 300, 120);
    cover.AddComponent<Image>();
    Step();
    EXPECT_EQ(Focused(), "");
}

TEST_F(FocusNavigation, KeysBoundInTheSceneStayWithTheirBindings) {
    buttons_[2]->shortcutKeys = {Key::Return};  // Quit
    SceneObject& stick = Widget("Aim", 600, 0, 200, 200);
    Joystick& joystick = stick.AddComponent<Joystick>();
    joystick.upKey = Key::UpArrow;
    joystick.downKey = Key::DownArrow;
    Step();
    Key(Key::Return);  // nothing focused: the shortcut's
    EXPECT_EQ(clicks_, std::vector<std::string>{"Quit"});
    Key(Key::Tab);  // Play
    Key(Key::DownArrow);
    EXPECT_EQ(Focused(), "Play");
    // The control the focus rests on is what Return presses, even where a shortcut has it.
    Key(Key::Return);
    EXPECT_EQ(clicks_, (std::vector<std::string>{"Quit", "Play"}));
    Key(Key::RightArrow);  // not the joystick's
    EXPECT_EQ(Focused(), "Left");
}

TEST_F(FocusNavigation, TheLeftStickMovesOncePerPushUnlessAJoystickFollowsIt) {
    auto stick = [&](Vector2 v) {
        Input().SetGamepadStick(GamepadStick::Left, v);
        Step();
    };
    stick({0, -0.9f});  // takes the focus
    stick({0, -1.0f});  // still the same push
    EXPECT_EQ(Focused(), "Play");
    stick({0, 0.1f});
    stick({0.2f, -0.8f});
    EXPECT_EQ(Focused(), "Options");
    stick({});

    SceneObject& moveObject = Widget("Move", 0, 0, 100, 100);
    moveObject.AddComponent<Joystick>().gamepadStick = GamepadStick::Left;
    Step();
    stick({0, -0.9f});
    EXPECT_EQ(Focused(), "Options");
}

TEST_F(FocusNavigation, APointerTakesTheFocusAway) {
    Key(Key::Tab);
    Tap({10, 10});
    EXPECT_EQ(Focused(), "");
}

TEST_F(FocusNavigation, SidewaysKeysMoveAFocusedSliderAndUpDownChooseInAnOpenList) {
    SceneObject& volumeObject = Widget("Volume", 100, 20, 300, 40);
    Slider& volume = volumeObject.AddComponent<Slider>();
    volume.value = 0.5f;
    SceneObject& qualityObject = Widget("Quality", 600, 20, 300, 50);
    qualityObject.AddComponent<Image>();
    Dropdown& quality = qualityObject.AddComponent<Dropdown>();
    quality.options = {"Low", "Medium", "High", "Ultra"};
    Step();
    for (int i = 0; i < 6; ++i) Key(Key::Tab);  // after the five buttons
    ASSERT_EQ(Focused(), "Volume");
    Key(Key::RightArrow);
    Key(Key::RightArrow);
    EXPECT_FLOAT_EQ(volume.value, 0.7f);
    Key(Key::LeftArrow);
    EXPECT_FLOAT_EQ(volume.value, 0.6f);

    Key(Key::Tab);
    ASSERT_EQ(Focused(), "Quality");
    Key(Key::Return);
    ASSERT_TRUE(quality.IsExpanded());
    Key(Key::DownArrow);
    Key(Key::DownArrow);
    Key(Key::UpArrow);
    EXPECT_EQ(quality.value, 1);
    Key(Key::Return);
    EXPECT_FALSE(quality.IsExpanded());
    EXPECT_EQ(quality.value, 1);
}

}  // namespace
}  // namespace sb
