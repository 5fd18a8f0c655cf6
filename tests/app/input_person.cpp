/*
 * Plays the game as someone with one kind of input would, by queuing SDL events or setting a
 * virtual pad's state and then running frames so the engine takes them in. Touch and mouse act on
 * canvas points. Keyboard and gamepad first try a control's own shortcut, then steer the focus to
 * it and press. A held joystick is remembered between calls, so that letting go undoes exactly the
 * kind of input that began it.
 */
#include "input_person.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/sdl/sdl_input_translator.h"
#include "platform/sdl/sdl_test_support.h"
#include "platform/ui/button.h"
#include "platform/ui/focus_navigator.h"
#include "platform/ui/joystick.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

namespace sb::testing {

namespace {

// The offscreen picture is as large as the canvases' reference size, so that canvas units are
// the picture's pixels, with y up.
constexpr float kWidth = 1280, kHeight = 720;
// Bounds the search for a control, so an unreachable one ends in a failure instead of an endless
// loop.
constexpr int kMostFocusMoves = 16;

/// SDL's key code for a key of the input model (the translator's mapping read backwards).
SDL_Keycode KeycodeOf(Key key) {
    for (SDL_Keycode code = SDLK_a; code <= SDLK_z; ++code)
        if (SdlInputTranslator::KeyFromSdl(code) == key) return code;
    for (SDL_Keycode code = SDLK_0; code <= SDLK_9; ++code)
        if (SdlInputTranslator::KeyFromSdl(code) == key) return code;
    for (SDL_Keycode code : {SDLK_SPACE, SDLK_RETURN, SDLK_ESCAPE, SDLK_TAB, SDLK_BACKSPACE,
                             SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_F1})
        if (SdlInputTranslator::KeyFromSdl(code) == key) return code;
    // Tells the caller that no key scanned above produces this one.
    return SDLK_UNKNOWN;
}

// Tries each SDL pad button in turn; an empty result also serves as the test for "not a pad key".
std::optional<SDL_GameControllerButton> PadButtonOf(Key key) {
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        if (SdlInputTranslator::KeyFromControllerButton(b) == key)
            return static_cast<SDL_GameControllerButton>(b);
    return std::nullopt;
}

bool IsPadKey(Key key) {
    return PadButtonOf(key).has_value();
}

Sint16 Axis(float value) {
    // Clamping comes first, as 2.0 would overflow 16 bits: it gives 32767, the same as 1.0, while
    // 0.5 gives 16384.
    return static_cast<Sint16>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
}

}  // namespace

std::string NameOf(InputKind kind) {
    switch (kind) {
        case InputKind::Touch:
            return "Touch";
        case InputKind::Mouse:
            return "Mouse";
        case InputKind::Keyboard:
            return "Keyboard";
        case InputKind::Gamepad:
            return "Gamepad";
    }
    return "?";
}

InputPerson::InputPerson(Engine& engine, InputKind kind) : engine_(engine), kind_(kind) {
    // The other kinds attach no device, and `pad_` stays -1 for the destructor.
    if (kind_ != InputKind::Gamepad) return;
    pad_ = AttachVirtualGamepad();
    EXPECT_GE(pad_, 0) << SDL_GetError();
    Step(2);  // the window back end opens it as it is reported
    // SDL finds a joystick by instance only once it is open, hence the frames before this. The
    // handle is borrowed, not opened here, so nothing closes it.
    padJoystick_ = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(pad_));
    EXPECT_NE(padJoystick_, nullptr) << SDL_GetError();
}

InputPerson::~InputPerson() {
    if (pad_ >= 0) SDL_JoystickDetachVirtual(pad_);
}

void InputPerson::Step(int frames) {
    // A fixed time step: two frames are always 1/30 second of game time.
    for (int i = 0; i < frames; ++i) engine_.Frame(1.0f / 60.0f);
}

void InputPerson::Send(SDL_Event event) {
    // SDL returns 0 for a filtered event and a negative value on error. The assertion leaves only
    // this function; the caller runs on.
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// --- pointers ----------------------------------------------------------------------------

void InputPerson::PointerTo(Vector2 p, bool down, bool up) {
    SDL_Event e{};
    if (kind_ == InputKind::Touch) {
        // With neither flag set this is a drag.
        e.type = down ? SDL_FINGERDOWN : up ? SDL_FINGERUP : SDL_FINGERMOTION;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger_;
        // SDL wants finger positions as fractions of the window with y down: canvas point (320,
        // 180) becomes (0.25, 0.75).
        e.tfinger.x = p.x / kWidth;
        e.tfinger.y = (kHeight - p.y) / kHeight;
        e.tfinger.pressure = 1;
        Send(e);
        return;
    }
    // The motion goes ahead of any button event, so the pointer is already in place when the
    // button changes.
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<Sint32>(p.x);
    e.motion.y = static_cast<Sint32>(kHeight - p.y);
    Send(e);
    if (!down && !up) return;
    SDL_Event b{};
    b.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    b.button.button = SDL_BUTTON_LEFT;
    b.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    b.button.x = e.motion.x;
    b.button.y = e.motion.y;
    Send(b);
}

void InputPerson::Tap(Vector2 p) {
    // Each tap is a new finger; its down and up share the number.
    ++finger_;
    PointerTo(p, true, false);
    Step();
    PointerTo(p, false, true);
    Step();
}

// --- keys and pad buttons ----------------------------------------------------------------

void InputPerson::KeyDownUp(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    Send(e);
}

void InputPerson::TapKey(SDL_Keycode key) {
    KeyDownUp(key, true);
    // The frame between keeps press and release from arriving in the same one.
    Step();
    KeyDownUp(key, false);
    Step();
}

void InputPerson::TapPadButton(SDL_GameControllerButton button) {
    // This sets state that SDL reports at its next joystick update. Without the frame before the
    // release, the press would be overwritten unseen.
    SDL_JoystickSetVirtualButton(padJoystick_, button, SDL_PRESSED);
    Step();
    SDL_JoystickSetVirtualButton(padJoystick_, button, SDL_RELEASED);
    Step();
}

void InputPerson::SetAxes(Vector2 left, Vector2 right) {
    // Both sticks are written on each call, so a stick given as zero returns to rest. Y is negated
    // because SDL's stick axes grow downwards: up (0, 1) is sent as -32767.
    SDL_JoystickSetVirtualAxis(padJoystick_, SDL_CONTROLLER_AXIS_LEFTX, Axis(left.x));
    SDL_JoystickSetVirtualAxis(padJoystick_, SDL_CONTROLLER_AXIS_LEFTY, Axis(-left.y));
    SDL_JoystickSetVirtualAxis(padJoystick_, SDL_CONTROLLER_AXIS_RIGHTX, Axis(right.x));
    SDL_JoystickSetVirtualAxis(padJoystick_, SDL_CONTROLLER_AXIS_RIGHTY, Axis(-right.y));
}

bool InputPerson::UseShortcut(SceneObject& object) {
    const Button* button = object.GetComponent<Button>();
    if (!button) return false;
    // Return and A press whatever the focus rests on: with the ring elsewhere, they are no
    // way to this button.
    const Selectable* focused = engine_.Service<UiSystem>().Focus().Focused();
    const bool pressKeysFree = !focused || focused == button;
    // The first key this kind of input can produce wins; keys of the other device are passed over.
    for (Key key : button->shortcutKeys) {
        if (FocusNavigator::IsPressKey(key) && !pressKeysFree) continue;
        if (kind_ == InputKind::Gamepad && IsPadKey(key)) {
            TapPadButton(*PadButtonOf(key));
            return true;
        }
        if (kind_ == InputKind::Keyboard && !IsPadKey(key) && KeycodeOf(key) != SDLK_UNKNOWN) {
            TapKey(KeycodeOf(key));
            return true;
        }
    }
    return false;
}

bool InputPerson::FocusOn(const Selectable& target, std::string* why) {
    FocusNavigator& focus = engine_.Service<UiSystem>().Focus();
    // Sends nothing when the target already has the focus.
    for (int move = 0; move < kMostFocusMoves && focus.Focused() != &target; ++move) {
        const Selectable* from = focus.Focused();
        // The keyboard spends its first 8 moves on Tab and the last 8 on the arrows, which may
        // reach what Tab does not. The gamepad has all 16 for the d-pad.
        if (kind_ == InputKind::Keyboard && move < kMostFocusMoves / 2) {
            TapKey(SDLK_TAB);
            continue;
        }
        // Towards the target, along the longer way first, as a person steering the ring.
        Vector2 way{0, -1};
        // With nothing focused there is no start to measure from, so the move stays downwards.
        if (from) {
            way = UiRect::AreaOf(target.GetObject()).Center() -
                  UiRect::AreaOf(from->GetObject()).Center();
        }
        // A way of (300, -40) goes right; equal distances go up or down. The direction is worked
        // out anew after every move, since the focus may land off the straight line.
        const bool sideways = std::abs(way.x) > std::abs(way.y);
        if (kind_ == InputKind::Keyboard) {
            TapKey(sideways ? (way.x > 0 ? SDLK_RIGHT : SDLK_LEFT)
                            : (way.y > 0 ? SDLK_UP : SDLK_DOWN));
        } else {
            TapPadButton(sideways ? (way.x > 0 ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT
                                               : SDL_CONTROLLER_BUTTON_DPAD_LEFT)
                                  : (way.y > 0 ? SDL_CONTROLLER_BUTTON_DPAD_UP
                                               : SDL_CONTROLLER_BUTTON_DPAD_DOWN));
        }
    }
    if (focus.Focused() == &target) return true;
    if (why) {
        const Selectable* at = focus.Focused();
        *why = "the focus does not reach it (it rests on " +
               (at ? at->GetObject().name : std::string("nothing")) + ")";
    }
    return false;
}

bool InputPerson::Press(SceneObject& object, std::string* why) {
    if (!object.ActiveInHierarchy()) {
        if (why) *why = "it is not shown";
        return false;
    }
    if (kind_ == InputKind::Touch || kind_ == InputKind::Mouse) {
        // Pointers need no focus. True means the tap was sent, not that the control reacted.
        Tap(UiRect::AreaOf(object).Center());
        return true;
    }
    if (UseShortcut(object)) return true;
    const auto* control = object.GetComponent<Selectable>();
    if (!control) {
        if (why) *why = "it is no control the focus can take";
        return false;
    }
    // `why` is filled in by the focus search when it fails.
    if (!FocusOn(*control, why)) return false;
    if (kind_ == InputKind::Keyboard) {
        TapKey(SDLK_RETURN);
    } else {
        TapPadButton(SDL_CONTROLLER_BUTTON_A);
    }
    return true;
}

// --- joysticks -----------------------------------------------------------------------------

void InputPerson::Hold(Joystick& joystick, Vector2 direction) {
    // Ends any earlier hold first: its keys would otherwise stay down once their slots in
    // `heldKeys_` are overwritten.
    LetGo();
    switch (kind_) {
        case InputKind::Touch:
        case InputKind::Mouse: {
            const Rect area = UiRect::AreaOf(joystick.GetObject());
            holdCentre_ = area.Center();
            ++finger_;
            // The touch starts at the centre and gets a frame of its own before the drag, so that
            // the drag is seen as a move from there.
            PointerTo(holdCentre_, true, false);
            Step();
            // Half the width is full deflection: on an area 200 wide, (1, 0) drags 100 units to
            // the right.
            PointerTo(holdCentre_ + direction * (area.Size().x * 0.5f), false, false);
            break;
        }
        case InputKind::Keyboard: {
            int held = 0;
            const auto press = [&](bool wanted, Key key) {
                // `heldKeys_` has two slots, enough for a diagonal.
                if (!wanted || held >= 2) return;
                heldKeys_[held++] = KeycodeOf(key);
                KeyDownUp(KeycodeOf(key), true);
            };
            // Keys know no half measures, so parts up to 0.3 are dropped: (0.96, 0.28) holds right
            // alone, (0.6, 0.8) holds right and up.
            press(direction.x > 0.3f, joystick.rightKey);
            press(direction.x < -0.3f, joystick.leftKey);
            press(direction.y > 0.3f, joystick.upKey);
            press(direction.y < -0.3f, joystick.downKey);
            break;
        }
        case InputKind::Gamepad:
            if (joystick.gamepadStick == GamepadStick::Left) SetAxes(direction, {});
            if (joystick.gamepadStick == GamepadStick::Right) SetAxes({}, direction);
            break;
    }
    holding_ = true;
    Step();
}

void InputPerson::LetGo() {
    // Makes a call without a hold harmless, which Hold relies on.
    if (!holding_) return;
    holding_ = false;
    switch (kind_) {
        case InputKind::Touch:
        case InputKind::Mouse:
            PointerTo(holdCentre_, false, true);
            break;
        case InputKind::Keyboard:
            // Unused slots hold SDLK_UNKNOWN and send nothing; clearing the used ones readies them
            // for the next hold.
            for (SDL_Keycode& key : heldKeys_) {
                if (key != SDLK_UNKNOWN) KeyDownUp(key, false);
                key = SDLK_UNKNOWN;
            }
            break;
        case InputKind::Gamepad:
            SetAxes({}, {});
            break;
    }
    Step();
}

// --- the level's own controls --------------------------------------------------------------

void InputPerson::UseControl(SceneObject& button, SDL_Keycode key, SDL_GameControllerButton pad) {
    switch (kind_) {
        case InputKind::Keyboard:
            TapKey(key);
            break;
        case InputKind::Gamepad:
            TapPadButton(pad);
            break;
        // Touch and mouse, which tap the button itself.
        default:
            Tap(UiRect::AreaOf(button).Center());
    }
}

void InputPerson::Pause(SceneObject& pauseButton, SDL_GameControllerButton padButton) {
    UseControl(pauseButton, SDLK_ESCAPE, padButton);
}

void InputPerson::Interact(SceneObject& interactButton) {
    UseControl(interactButton, SDLK_f, SDL_CONTROLLER_BUTTON_B);
}

void InputPerson::Back(SDL_GameControllerButton padButton) {
    // Touch and mouse have no such control: the test fails here and no input is sent.
    ASSERT_TRUE(kind_ == InputKind::Keyboard || kind_ == InputKind::Gamepad);
    if (kind_ == InputKind::Keyboard) {
        TapKey(SDLK_ESCAPE);
    } else {
        TapPadButton(padButton);
    }
}

}  // namespace sb::testing
