/*
 * Drives the widgets through their setters and through pointer gestures, and checks both the
 * values they end with and the events they raise. Listeners append to a local list, so one
 * comparison covers which events came, in what order, and that there were no others. Gestures go
 * through the fixture, which runs a frame after each. Components that mirror a widget's state,
 * such as the percentage text, need a Step before their result is read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/slider_value_text.h"
#include "platform/ui/text.h"
#include "platform/ui/text_backing.h"
#include "platform/ui/toggle.h"
#include "platform/ui/toggle_group.h"
#include "ui_fixture.h"

namespace sb {
namespace {

using testing::UiTest;

class Widgets : public UiTest {};

TEST_F(Widgets, ASliderKeepsItsValueInsideTheRangeInForceWhenSet) {
    Slider& slider = Widget("Damage", 0, 0, 200, 20).AddComponent<Slider>();
    std::vector<float> changes;
    slider.onValueChanged.AddListener([&](float v) { changes.push_back(v); });
    slider.SetMaxValue(30.0f);
    slider.SetValue(45.0f);     // clamped to 30
    slider.SetMaxValue(50.0f);  // the clamped value stays
    EXPECT_EQ(slider.value, 30.0f);
    slider.SetMaxValue(20.0f);  // a smaller range pulls the value in, with an event
    slider.SetValue(20.0f);     // no change, no event
    slider.SetValue(-3.0f);
    // Six calls give three events: 45 arrives as 30, the range of 20 pulls 30 down to 20, and -3
    // stops at 0.
    EXPECT_EQ(changes, (std::vector<float>{30.0f, 20.0f, 0.0f}));
    slider.SetValueWithoutNotify(5.0f);
    EXPECT_EQ(slider.value, 5.0f);
    EXPECT_EQ(changes.size(), 3u);
}

TEST_F(Widgets, ASlidersValueTextShowsTheShareOfItsRange) {
    Slider& slider = Widget("Volume", 0, 0, 200, 20).AddComponent<Slider>();
    Text& text = Widget("Percent", 0, 30, 60, 20).AddComponent<Text>();
    auto& shown = text.GetObject().AddComponent<SliderValueText>();
    shown.slider = &slider;
    shown.text = &text;
    slider.SetMaxValue(2.0f);
    // 0.011 of 2 is 0.55%, shown as 1%, so the share is rounded and not cut off.
    const std::pair<float, const char*> cases[] = {
        {1.5f, "75%"}, {0.0f, "0%"}, {2.0f, "100%"}, {0.011f, "1%"}};
    for (const auto& [value, expected] : cases) {
        slider.SetValue(value);
        Step();
        EXPECT_EQ(text.text, expected) << value;
    }
}

TEST_F(Widgets, ATextsBackingIsDrawnOnlyWhileTheTextSaysSomething) {
    Text& text = Widget("Ammo", 0, 0, 180, 50).AddComponent<Text>();
    Image& panel = Widget("Ammo Panel", 0, 0, 180, 50).AddComponent<Image>();
    auto& backing = panel.GetObject().AddComponent<TextBacking>();
    backing.text = &text;
    backing.backing = &panel;
    // The empty text comes back at the end to show that the panel is also switched off again, not
    // just left off at the start.
    const std::pair<const char*, bool> cases[] = {{"", false}, {"12/60", true}, {"", false}};
    for (const auto& [shown, drawn] : cases) {
        text.SetText(shown);
        Step();
        EXPECT_EQ(panel.IsEnabled(), drawn) << "'" << shown << "'";
    }
}

TEST_F(Widgets, ASliderFollowsAPointerOnlyWhileInteractable) {
    Slider& slider = Widget("Volume", 100, 0, 200, 20).AddComponent<Slider>();
    // The slider spans x from 100 to 300, so a press at 150 is 50 / 200 of the way along.
    Down(0, {150, 10});
    EXPECT_FLOAT_EQ(slider.value, 0.25f);
    Move(0, {400, 10});  // dragged past the end
    EXPECT_FLOAT_EQ(slider.value, 1.0f);
    Up(0, {400, 10});
    slider.interactable = false;
    // This press would give 0.5 if the slider still followed the pointer.
    Down(0, {200, 10});
    EXPECT_FLOAT_EQ(slider.value, 1.0f);
}

TEST_F(Widgets, SwitchingAGroupedToggleOnSwitchesTheOthersOffFirst) {
    ToggleGroup& group = GetEngine().CreateObject("Difficulty").AddComponent<ToggleGroup>();
    std::vector<std::string> events;
    std::vector<Toggle*> toggles;
    // The toggles cover x from 0 to 50, 100 to 150 and 200 to 250, so the taps below at 225 and
    // 125 hit the third and the second.
    for (int i = 0; i < 3; ++i) {
        Toggle& t = Widget('T' + std::to_string(i), 100.0f * i, 0, 50, 50).AddComponent<Toggle>();
        t.SetGroup(&group);
        t.onValueChanged.AddListener(
            [&events, i](bool on) { events.push_back(std::to_string(i) + (on ? " on" : " off")); });
        toggles.push_back(&t);
    }
    toggles[0]->SetIsOn(true);
    toggles[2]->SetIsOn(true);
    EXPECT_EQ(events, (std::vector<std::string>{"0 on", "0 off", "2 on"}));

    events.clear();
    Tap({225, 25});  // the toggle that is on stays on: the group allows no switching off
    EXPECT_TRUE(toggles[2]->isOn);
    Tap({125, 25});
    // The list was last cleared before the tap at 225, so this also shows that that tap raised no
    // event.
    EXPECT_EQ(events, (std::vector<std::string>{"2 off", "1 on"}));

    group.allowSwitchOff = true;
    Tap({125, 25});
    EXPECT_FALSE(group.AnyTogglesOn());
}

TEST_F(Widgets, ADropdownChoosesFromItsOpenListAndKeepsItsValueInRange) {
    SceneObject& o = Widget("Quality", 100, 300, 200, 40);
    Dropdown& quality = o.AddComponent<Dropdown>();
    Text& caption = Widget("Label", 0, 0, 200, 40, &o).AddComponent<Text>();
    quality.captionText = &caption;
    quality.SetOptions({"Low", "Medium", "High", "Ultra"});
    std::vector<int> changes;
    quality.onValueChanged.AddListener([&](int v) { changes.push_back(v); });

    // The last of four options has index 3, so 7 becomes 3, and that is what the listener hears.
    quality.SetValue(7);
    EXPECT_EQ(quality.value, 3);
    EXPECT_EQ(caption.text, "Ultra");

    Tap({150, 320});
    ASSERT_TRUE(quality.IsExpanded());
    // The control covers y from 300 to 340, so row 0 takes 260 to 300 and row 1 takes 220 to 260,
    // where 250 falls.
    EXPECT_EQ(quality.OptionAt({150, 250}), 1);  // rows of the control's height below it
    Tap({150, 250});
    EXPECT_FALSE(quality.IsExpanded());
    EXPECT_EQ(changes, (std::vector<int>{3, 1}));
    EXPECT_EQ(caption.text, "Medium");

    // A press beside the open list only closes it.
    SceneObject& behind = Widget("Behind", 500, 0, 100, 100);
    Toggle& toggle = behind.AddComponent<Toggle>();
    Tap({150, 320});
    // This lands on the toggle, but the open list takes the press, so the toggle stays off.
    Tap({550, 50});
    EXPECT_FALSE(quality.IsExpanded());
    EXPECT_FALSE(toggle.isOn);
    // Opening the list and closing it from outside are not changes: the events are still just 3
    // and 1.
    EXPECT_EQ(changes.size(), 2u);
}

}  // namespace
}  // namespace sb
