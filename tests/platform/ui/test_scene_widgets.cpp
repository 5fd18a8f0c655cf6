/*
 * Loads a whole HUD from a scene file and drives its widgets through pointers, keys and setters,
 * comparing what they report and which receiver operations they call. The receiver registers its
 * methods under names, and the onClick and onValueChanged entries in the JSON refer to them by
 * object, component and operation. The fixture writes the file before it makes the engine, then
 * loads the scene and steps once before a test looks at it. A second test loads small scenes that
 * must be rejected for an unusable key.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/input/input_system.h"
#include "platform/scene/type_builder.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_rect.h"
#include "support/test_engine.h"

namespace sb {

/// Receives the wiring of the scene below.
class HudReceiver : public Component {
  public:
    int reloads = 0;
    // Keeps the calls in order and with their values, so a comparison shows a missing, extra or
    // misplaced one.
    std::vector<std::string> calls;
    void Reload() { ++reloads; }
    void SetVolume(float v) { calls.push_back("volume " + std::to_string(v)); }
    void SetQuality(int q) { calls.push_back("quality " + std::to_string(q)); }
    void ChangeSelectedDifficulty(int d) { calls.push_back("difficulty " + std::to_string(d)); }
};
// These string names are what the scene file refers to, so a renamed operation must change in both
// places.
SB_REGISTER_COMPONENT(HudReceiver) {
    type.Operation("Reload", &HudReceiver::Reload)
        .Operation("SetVolume", &HudReceiver::SetVolume)
        .Operation("SetQuality", &HudReceiver::SetQuality)
        .Operation("ChangeSelectedDifficulty", &HudReceiver::ChangeSelectedDifficulty);
}

namespace {

// Some values matter to the tests: the slider's 3 lies above its maximum of 1, and the two toggles
// pass fixed arguments, 0 and 1, so a call tells which toggle made it.
constexpr const char* kHud = R"json({"objects": [
  {"name": "Receiver", "components": [{"type": "HudReceiver"}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1000, 500]}],
   "children": [
    {"name": "Reload", "components": [
      {"type": "UiRect", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
       "anchoredPosition": [-10, 10], "sizeDelta": [80, 80]},
      {"type": "Image", "sprite": "reload", "color": [1, 1, 1, 0.5]},
      {"type": "Button", "shortcutKeys": ["R", "GamepadX"],
       "onClick": [{"target": "Receiver", "component": "HudReceiver", "operation": "Reload"}]}
     ],
     "children": [{"name": "Label", "components": [
       {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       {"type": "Text", "text": "R", "fontSize": 18, "alignment": "MiddleCenter"}]}]},
    {"name": "MoveStick", "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "sizeDelta": [200, 200]},
      {"type": "Image", "sprite": "joystick"},
      {"type": "Joystick", "handle": "./Knob", "deadZone": 0.1, "snapX": false,
       "upKey": "W", "leftKey": "A", "downKey": "S", "rightKey": "D", "gamepadStick": "Left"}],
     "children": [{"name": "Knob", "components": [
       {"type": "UiRect", "sizeDelta": [60, 60]}, {"type": "Image", "sprite": "knob"}]}]},
    {"name": "Volume", "components": [
      {"type": "UiRect", "anchoredPosition": [0, 100], "sizeDelta": [200, 20]},
      {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 3,
       "onValueChanged": [{"target": "Receiver", "component": "HudReceiver",
                           "operation": "SetVolume"}]}]},
    {"name": "Quality", "components": [
      {"type": "UiRect", "anchoredPosition": [0, 200], "sizeDelta": [200, 40]},
      {"type": "Dropdown", "options": ["Low", "Medium", "High", "Ultra"], "value": 1,
       "captionText": "./Caption",
       "onValueChanged": [{"target": "Receiver", "component": "HudReceiver",
                           "operation": "SetQuality"}]}],
     "children": [{"name": "Caption", "components": [{"type": "Text"}]}]},
    {"name": "Difficulties", "components": [{"type": "ToggleGroup"}], "children": [
      {"name": "Easy", "components": [{"type": "Toggle", "group": "Canvas/Difficulties",
        "onValueChanged": [{"target": "Receiver", "component": "HudReceiver",
                            "operation": "ChangeSelectedDifficulty", "argument": 0}]}]},
      {"name": "Hard", "components": [{"type": "Toggle", "group": "Canvas/Difficulties",
        "onValueChanged": [{"target": "Receiver", "component": "HudReceiver",
                            "operation": "ChangeSelectedDifficulty", "argument": 1}]}]}]}
  ]}
]})json";

class SceneWidgets : public testing::EngineTest {
  protected:
    void SetUp() override {
        WriteAsset("scenes/Hud.json", kHud);
        MakeEngine();
        input_ = &GetEngine().Service<InputSystem>();
        ASSERT_TRUE(GetEngine().LoadScene("Hud"));
        Step();
        receiver_ = GetEngine().Find("Receiver")->GetComponent<HudReceiver>();
    }
    template <class T>
    T& Get(const char* path) {
        SceneObject* o = GetEngine().Find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o->GetComponent<T>();
    }
    InputSystem* input_ = nullptr;
    HudReceiver* receiver_ = nullptr;
};

// The button is anchored at the corner (1, 0) of a 1000 x 500 canvas and its pivot is that same
// corner: the right edge is 1000 - 10 = 990, the left 990 - 80 = 910, and the height runs from 10
// to 90.
TEST_F(SceneWidgets, WidgetsBuiltFromASceneFileWorkAndCallTheirWiring) {
    // The reload button sits 10 units in from the lower-right corner.
    EXPECT_EQ(UiRect::AreaOf(*GetEngine().Find("Canvas/Reload")), (Rect{{910, 10}, {990, 90}}));
    EXPECT_EQ(Get<Image>("Canvas/Reload").color.a, 0.5f);
    EXPECT_EQ(Get<Text>("Canvas/Reload/Label").alignment, TextAlignment::MiddleCenter);
    input_->PointerDown(1, {950, 50});  // on the label: the button beneath gets it
    input_->PointerUp(1, {950, 50});
    // The shortcut joins the tap in the same frame, and they count as two reloads.
    input_->KeyDown(Key::R);
    Step();
    EXPECT_EQ(receiver_->reloads, 2);

    Joystick& stick = Get<Joystick>("Canvas/MoveStick");
    input_->KeyDown(Key::D);
    Step();
    EXPECT_EQ(stick.Direction(), (Vector2{1, 0}));
    // Full deflection by key moves the knob by the radius of the 200-unit stick, from its rest at
    // 0 to 100.
    EXPECT_EQ(Get<UiRect>("Canvas/MoveStick/Knob").anchoredPosition, (Vector2{100, 0}));

    // The clamping is silent: the list of calls compared below holds no entry for it.
    EXPECT_EQ(Get<Slider>("Canvas/Volume").value, 1.0f) << "clamped at load";
    EXPECT_EQ(Get<Text>("Canvas/Quality/Caption").text, "Medium");
    // The setters call their wiring at once, without a frame in between.
    Get<Dropdown>("Canvas/Quality").SetValue(3);
    Get<Slider>("Canvas/Volume").SetValue(0.5f);
    Get<Toggle>("Canvas/Difficulties/Hard").SetIsOn(true);
    // Turning Easy on makes the group turn Hard off, and that change also calls Hard's wiring with
    // its fixed 1. That is why difficulty 1 comes twice, the second time ahead of difficulty 0.
    Get<Toggle>("Canvas/Difficulties/Easy").SetIsOn(true);
    EXPECT_EQ(receiver_->calls,
              (std::vector<std::string>{"quality 3", "volume 0.500000", "difficulty 1",
                                        "difficulty 1", "difficulty 0"}));
}

TEST(SceneWidgetErrors, AnUnknownKeyNameRejectsTheSceneWithAClearMessage) {
    struct Case {
        const char* value;
        const char* message;
    };
    // A key can be given by name or by number, so both forms have a bad case. The inner quotes
    // belong to the JSON: Fly arrives as a string, 400 as a number.
    const Case cases[] = {{"\"Fly\"", "unknown value 'Fly'"}, {"400", "no key numbered 400"}};
    for (const Case& c : cases) {
        testing::TempFolder folder;
        folder.Write("assets/scenes/Bad.json",
                     std::string(R"({"objects": [{"name": "B", "components": [)") +
                         R"({"type": "Button", "shortcutKeys": [)" + c.value + "]}]}]}");
        EngineConfig config;
        config.assetsFolder = folder.Path() / "assets";
        config.dataFolder = folder.Path() / "data";
        Engine engine(config);
        LogCapture log;
        EXPECT_FALSE(engine.LoadScene("Bad"));
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.message)) << c.value;
        // The message must also name the property, so that the place in the scene can be found.
        EXPECT_TRUE(log.Contains(LogLevel::Error, "shortcutKeys")) << c.value;
    }
}

}  // namespace
}  // namespace sb
