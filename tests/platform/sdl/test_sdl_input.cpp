/*
 * Feeds synthetic SDL events to the backend and checks what the on-screen joysticks, buttons and
 * InputSystem make of them. Each fixture test starts from a scene with two joysticks and four
 * buttons, whose clicks are counted by name. A test queues events with Send, or changes a virtual
 * gamepad, then calls Step to run a frame before it reads any result. The helpers take canvas
 * points with y up and convert them to SDL's y down. The last test checks the translator's static
 * conversions without a backend.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <map>
#include <string>

#include "platform/input/input_system.h"
#include "platform/sdl/sdl_input_translator.h"
#include "platform/ui/button.h"
#include "platform/ui/joystick.h"
#include "sdl_test_support.h"

namespace sb {
namespace {

// Two 250-unit joysticks centred at (190, 180) and (1090, 180) of a 1280 x 720 canvas, and the
// four on-screen buttons with the keys and pad buttons the game gives them.
constexpr const char* kControls =
    R"({"objects": [{"name": "HUD", "components": [{"type": "Canvas"}],
  "children": [
    {"name": "Move", "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [190, 180], "sizeDelta": [250, 250]},
      {"type": "Image"},
      {"type": "Joystick", "upKey": "W", "downKey": "S", "leftKey": "A", "rightKey": "D", "gamepadStick": "Left"}]},
    {"name": "Shoot", "components": [
      {"type": "UiRect", "anchorMin": [1, 0], "anchorMax": [1, 0], "anchoredPosition": [-190, 180], "sizeDelta": [250, 250]},
      {"type": "Image"},
      {"type": "Joystick", "upKey": "UpArrow", "downKey": "DownArrow", "leftKey": "LeftArrow",
       "rightKey": "RightArrow", "gamepadStick": "Right"}]},
    {"name": "Reload", "components": [
      {"type": "UiRect", "anchorMin": [1, 0], "anchorMax": [1, 0], "anchoredPosition": [-400, 90], "sizeDelta": [96, 96]},
      {"type": "Image"}, {"type": "Button", "shortcutKeys": ["R", "GamepadX"]}]},
    {"name": "Switch", "components": [
      {"type": "UiRect", "anchorMin": [1, 0], "anchorMax": [1, 0], "anchoredPosition": [-400, 205], "sizeDelta": [96, 96]},
      {"type": "Image"}, {"type": "Button", "shortcutKeys": ["Q", "Tab", "GamepadY"]}]},
    {"name": "Interact", "components": [
      {"type": "UiRect", "anchorMin": [1, 0], "anchorMax": [1, 0], "anchoredPosition": [-530, 100], "sizeDelta": [96, 96]},
      {"type": "Image"}, {"type": "Button", "shortcutKeys": ["F", "GamepadA"]}]},
    {"name": "Pause", "components": [
      {"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "anchoredPosition": [-64, -64], "sizeDelta": [80, 80]},
      {"type": "Image"}, {"type": "Button", "shortcutKeys": ["Escape", "GamepadB", "GamepadStart"]}]}
  ]}]})";

// The helpers and the scene must agree on this canvas size. Anchored offsets are added to the
// anchored edge: Reload is anchored right with x -400, so its centre is at 1280 - 400 = 880, the
// point the mouse test clicks.
constexpr float kWidth = 1280, kHeight = 720;

// GoogleTest builds a new fixture object for each test, so the click counts start empty and no key
// or finger held in one test is expected in another.
class SdlInputTest : public testing::SdlBackendTest {
  protected:
    void SetUp() override {
        // The scene file has to exist before StartScene asks for it by name.
        WriteAsset("scenes/Controls.json", kControls);
        OpenBackend();
        StartScene("Controls");
        for (const char* name : {"Reload", "Switch", "Interact", "Pause"}) {
            Button* button = GetEngine().Find(std::string("HUD/") + name)->GetComponent<Button>();
            ASSERT_NE(button, nullptr) << name;
            // The lambda copies the pointer, not the text. That holds up because the names are
            // string literals, which outlive the listeners.
            button->onClick.AddListener([this, name] { ++clicks_[name]; });
        }
    }
    // Dereferences the lookups unchecked, so the name must be one of the two objects in kControls
    // that carry a Joystick: Move or Shoot.
    Joystick& Stick(const char* name) {
        return *GetEngine().Find(std::string("HUD/") + name)->GetComponent<Joystick>();
    }
    /// Pushes an event and runs the frame that reads it.
    void Send(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    /// A finger event at canvas point (x, y): SDL gives fractions of the picture, y down.
    static SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
        // Zeroed first, because SDL_Event is a union and the fields not set below would otherwise
        // hold leftovers.
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x / kWidth;
        // The flip happens before scaling: canvas y 180 becomes (720 - 180) / 720 = 0.75, three
        // quarters of the way down the picture.
        e.tfinger.y = (kHeight - y) / kHeight;
        e.tfinger.pressure = 1;
        return e;
    }
    // Mouse events carry whole pixels, not fractions: canvas (880, 90) becomes pixel (880, 630).
    // Passing SDL_TOUCH_MOUSEID as which marks the event as one SDL derived from a touch.
    static SDL_Event Mouse(Uint32 type, float x, float y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        // Motion and button events are different members of the union, so the position has to be
        // written to the one that matches the type.
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = static_cast<Sint32>(x);
            e.motion.y = static_cast<Sint32>(kHeight - y);
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<Sint32>(x);
            e.button.y = static_cast<Sint32>(kHeight - y);
        }
        return e;
    }
    // Sets the key symbol but no scancode or modifiers. A test that needs a modifier adds it to
    // the returned event.
    static SDL_Event KeyEvent(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        return e;
    }
    // Runs a frame after each half, so the press and the release are seen in separate frames
    // rather than arriving together.
    void Tap(SDL_Keycode key) {
        Send(KeyEvent(SDL_KEYDOWN, key));
        Step();
        Send(KeyEvent(SDL_KEYUP, key));
        Step();
    }

    // Clicks by button name. A button that was never clicked has no entry, which matters where
    // whole maps are compared; reading with [] adds an entry of 0.
    std::map<std::string, int> clicks_;
};

// The two finger ids stand for two pointers, and each joystick has to keep the one that pressed
// it. Deflection is the distance from the centre divided by the 125-unit radius, so 62.5 units
// read as 0.5 and 125 as 1.
TEST_F(SdlInputTest, TwoFingersWorkBothJoysticksAtOnce) {
    Send(Finger(SDL_FINGERDOWN, 11, 190, 180));
    Send(Finger(SDL_FINGERDOWN, 22, 1090, 180));
    Step();
    Send(Finger(SDL_FINGERMOTION, 11, 190 + 62.5f, 180));  // half the way to the rim
    Send(Finger(SDL_FINGERMOTION, 22, 1090, 180 + 125));   // all the way up
    Step();
    EXPECT_TRUE(Stick("Move").IsPressed());
    EXPECT_TRUE(Stick("Shoot").IsPressed());
    EXPECT_NE(Stick("Move").OwnerPointer(), Stick("Shoot").OwnerPointer());
    EXPECT_NEAR(Stick("Move").Horizontal(), 0.5f, 0.02f);
    EXPECT_NEAR(Stick("Move").Vertical(), 0.0f, 0.02f);
    EXPECT_NEAR(Stick("Shoot").Vertical(), 1.0f, 0.02f);

    // Lifting one finger lets go of its joystick only.
    Send(Finger(SDL_FINGERUP, 11, 252.5f, 180));
    Step();
    EXPECT_FALSE(Stick("Move").IsPressed());
    EXPECT_EQ(Stick("Move").Horizontal(), 0.0f);
    // Finger 22 sent nothing in this frame. Its joystick must keep the last deflection while the
    // finger stays down.
    EXPECT_NEAR(Stick("Shoot").Vertical(), 1.0f, 0.02f);
    Send(Finger(SDL_FINGERUP, 22, 1090, 305));
    Step();
    EXPECT_FALSE(Stick("Shoot").IsPressed());
}

TEST_F(SdlInputTest, TheMouseIsAPointerAndTouchMadeMouseEventsAreIgnored) {
    // A click on the reload button (canvas (880, 90)).
    Send(Mouse(SDL_MOUSEMOTION, 880, 90));
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 880, 90));
    Step();
    Send(Mouse(SDL_MOUSEBUTTONUP, 880, 90));
    Step();
    EXPECT_EQ(clicks_["Reload"], 1);

    // SDL repeats every touch as a mouse event; only the finger events count.
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 880, 90, SDL_TOUCH_MOUSEID));
    Send(Mouse(SDL_MOUSEBUTTONUP, 880, 90, SDL_TOUCH_MOUSEID));
    Step();
    EXPECT_EQ(clicks_["Reload"], 1);

    // Dragging the movement joystick to the left with the button held.
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 190, 180));
    Step();
    // The left rim is at 190 - 125 = 65, which gives a full deflection of -1.
    Send(Mouse(SDL_MOUSEMOTION, 190 - 125, 180));
    Step();
    EXPECT_NEAR(Stick("Move").Horizontal(), -1.0f, 0.02f);
    Send(Mouse(SDL_MOUSEBUTTONUP, 65, 180));
    Step();
    EXPECT_EQ(Stick("Move").Horizontal(), 0.0f);
}

TEST_F(SdlInputTest, KeysPressTheOnScreenButtonsAndPushTheJoysticks) {
    const std::pair<SDL_Keycode, const char*> presses[] = {
        {SDLK_r, "Reload"},     {SDLK_q, "Switch"},   {SDLK_TAB, "Switch"},
        {SDLK_ESCAPE, "Pause"}, {SDLK_f, "Interact"},
    };
    // The whole map is compared after each key, so a key that also pressed a wrong button would
    // fail as well. After R, Q and Tab it holds Reload 1 and Switch 2, since Q and Tab share a
    // button.
    std::map<std::string, int> expected;
    for (const auto& [key, button] : presses) {
        Tap(key);
        ++expected[button];
        EXPECT_EQ(clicks_, expected) << SDL_GetKeyName(key);
    }

    struct Held {
        SDL_Keycode key;
        const char* stick;
        Vector2 direction;
    };
    const Held held[] = {
        {SDLK_w, "Move", {0, 1}},      {SDLK_s, "Move", {0, -1}},     {SDLK_a, "Move", {-1, 0}},
        {SDLK_d, "Move", {1, 0}},      {SDLK_UP, "Shoot", {0, 1}},    {SDLK_DOWN, "Shoot", {0, -1}},
        {SDLK_LEFT, "Shoot", {-1, 0}}, {SDLK_RIGHT, "Shoot", {1, 0}},
    };
    for (const Held& h : held) {
        // Each key is released before the next one goes down, so opposite directions cannot cancel
        // out and every reading belongs to a single key.
        Send(KeyEvent(SDL_KEYDOWN, h.key));
        Step();
        EXPECT_NEAR(Stick(h.stick).Horizontal(), h.direction.x, 0.01f) << SDL_GetKeyName(h.key);
        EXPECT_NEAR(Stick(h.stick).Vertical(), h.direction.y, 0.01f) << SDL_GetKeyName(h.key);
        Send(KeyEvent(SDL_KEYUP, h.key));
        Step();
        EXPECT_EQ(Stick(h.stick).Direction(), Vector2{}) << SDL_GetKeyName(h.key);
    }

    // The interact key is also there for the key-down test, in the frame it goes down only.
    auto& input = GetEngine().Service<InputSystem>();
    Send(KeyEvent(SDL_KEYDOWN, SDLK_f));
    Step();
    EXPECT_TRUE(input.GetKeyDown(Key::F));
    // A second frame with no new event: the key is still held, but it no longer counts as going
    // down.
    Step();
    EXPECT_FALSE(input.GetKeyDown(Key::F));
    EXPECT_TRUE(input.GetKey(Key::F));

    // Alt+Enter is the window's fullscreen key: the game sees no Return, which would press the
    // focused button or a screen's Return button.
    SDL_Event altEnter = KeyEvent(SDL_KEYDOWN, SDLK_RETURN);
    // The modifier travels in the event itself, so no separate Alt key event has to be sent first.
    altEnter.key.keysym.mod = KMOD_LALT;
    Send(altEnter);
    Step();
    EXPECT_FALSE(input.GetKey(Key::Return));
}

TEST_F(SdlInputTest, APluggedInGamepadSteersAimsAndPressesUntilUnplugged) {
    const int device = testing::AttachVirtualGamepad();
    ASSERT_GE(device, 0) << SDL_GetError();
    // The frame in which the backend notices the new device and opens it. It has to come before
    // the lookup below, because SDL_JoystickFromInstanceID finds opened joysticks only.
    Step();
    SdlInputTranslator& translator = *GetEngine().Service<SdlBackend>().Translator();
    ASSERT_EQ(translator.OpenControllerCount(), 1);

    // A device index and an instance id are different numbers in SDL, hence the two-step lookup.
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(joystick, nullptr);
    // The controller axis constants are used as raw axis numbers, which relies on the virtual pad
    // numbering its axes in the same order. SDL applies virtual values at its next joystick
    // update, so frames must run before they can be read.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_RIGHTY, -32768);  // up
    Step();
    Step();
    EXPECT_NEAR(Stick("Move").Horizontal(), 1.0f, 0.01f);
    EXPECT_NEAR(Stick("Move").Vertical(), 0.0f, 0.01f);
    EXPECT_NEAR(Stick("Shoot").Vertical(), 1.0f, 0.01f);

    const std::pair<SDL_GameControllerButton, const char*> presses[] = {
        {SDL_CONTROLLER_BUTTON_X, "Reload"},    {SDL_CONTROLLER_BUTTON_Y, "Switch"},
        {SDL_CONTROLLER_BUTTON_A, "Interact"},  {SDL_CONTROLLER_BUTTON_B, "Pause"},
        {SDL_CONTROLLER_BUTTON_START, "Pause"},
    };
    // B and Start share a button, so Pause ends at 2 while the other three end at 1.
    std::map<std::string, int> expected;
    for (const auto& [button, name] : presses) {
        SDL_JoystickSetVirtualButton(joystick, button, SDL_PRESSED);
        Step();
        SDL_JoystickSetVirtualButton(joystick, button, SDL_RELEASED);
        Step();
        ++expected[name];
        EXPECT_EQ(clicks_, expected) << name;
    }

    // Unplugged with the sticks still pushed: the joysticks go back to rest.
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
    Step();
    Step();
    EXPECT_EQ(translator.OpenControllerCount(), 0);
    EXPECT_EQ(Stick("Move").Direction(), Vector2{});
    EXPECT_EQ(Stick("Shoot").Direction(), Vector2{});
}

// Raw axes run from -32768 to 32767. Half a push, 16384, is about 0.5 and is expected as 0.4118,
// which is (0.5 - 0.15) / (1 - 0.15). Both axes at 3000 give a length of about 0.13, which falls
// below that 0.15.
TEST(SdlInputMapping, SticksHaveADeadZoneAndPointUpWhenPushedAway) {
    struct Case {
        int16_t x, y;
        Vector2 expected;
    };
    const Case cases[] = {
        {0, 0, {0, 0}},           {3000, -3000, {0, 0}},  // resting drift reads 0
        {32767, 0, {1, 0}},       {-32768, 0, {-1, 0}},
        {0, -32768, {0, 1}},      {0, 32767, {0, -1}},  // SDL's y grows downwards
        {16384, 0, {0.4118f, 0}},                       // rescaled past the dead zone
    };
    for (const Case& c : cases) {
        const Vector2 v = SdlInputTranslator::StickValue(c.x, c.y);
        EXPECT_NEAR(v.x, c.expected.x, 0.01f) << c.x << "," << c.y;
        EXPECT_NEAR(v.y, c.expected.y, 0.01f) << c.x << "," << c.y;
    }
    // Keys and buttons without a counterpart in the game map to None rather than to some
    // neighbouring key.
    EXPECT_EQ(SdlInputTranslator::KeyFromSdl(SDLK_PRINTSCREEN), Key::None);
    EXPECT_EQ(SdlInputTranslator::KeyFromControllerButton(SDL_CONTROLLER_BUTTON_GUIDE), Key::None);
}

}  // namespace
}  // namespace sb
