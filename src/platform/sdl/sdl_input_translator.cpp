/*
 * Translates SDL events one at a time into calls on the input model. Handle picks the branch by
 * event type: pointer positions go through the logical picture into canvas units, key and button
 * codes through fixed tables, and stick axes through a dead zone. Two maps carry state between
 * events: the pointer id given to each touching finger, and for each open controller its last axis
 * values and held buttons. That memory lets one axis event yield a full stick position and lets an
 * unplugged controller release its buttons.
 */
#include "platform/sdl/sdl_input_translator.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/input/input_system.h"

namespace sb {

namespace {

// Relies on the letters, the digits and the F keys each standing in unbroken order in Key: SDLK_c
// is 2 past SDLK_a, so it becomes the key 2 past Key::A. Inserting a name into one of those runs
// would shift the keys after it.
Key Offset(Key first, int by) {
    return static_cast<Key>(static_cast<int>(first) + by);
}

// The raw range is lopsided: 32767 gives exactly 1, but -32768 would give slightly less than -1,
// hence the lower bound.
float AxisFraction(int16_t raw) {
    return std::max(-1.0f, raw / 32767.0f);
}

}  // namespace

// The mapping starts by fitting the logical picture onto itself, so pointers can be converted
// before the first SetCanvasMapping.
SdlInputTranslator::SdlInputTranslator(InputSystem& input, Vector2 logicalSize)
    : input_(input),
      logicalSize_(logicalSize),
      mapping_(CanvasMapping::Fit(logicalSize, logicalSize)) {}

// Only closes the devices. Unlike CloseController it releases no held keys, so the input model is
// left untouched here.
SdlInputTranslator::~SdlInputTranslator() {
    for (auto& [id, pad] : controllers_) SDL_GameControllerClose(pad.controller);
}

// Works on key codes, which follow the keyboard layout, not on physical positions. SDL numbers the
// letters, the digits and F1 to F12 consecutively, so three range checks cover them. The keypad's
// Enter counts as Return.
Key SdlInputTranslator::KeyFromSdl(int32_t keycode) {
    if (keycode >= SDLK_a && keycode <= SDLK_z) return Offset(Key::A, keycode - SDLK_a);
    if (keycode >= SDLK_0 && keycode <= SDLK_9) return Offset(Key::Alpha0, keycode - SDLK_0);
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12) return Offset(Key::F1, keycode - SDLK_F1);
    switch (keycode) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftControl;
        case SDLK_RCTRL:
            return Key::RightControl;
        case SDLK_LALT:
            return Key::LeftAlt;
        case SDLK_RALT:
            return Key::RightAlt;
        case SDLK_UP:
            return Key::UpArrow;
        case SDLK_DOWN:
            return Key::DownArrow;
        case SDLK_LEFT:
            return Key::LeftArrow;
        case SDLK_RIGHT:
            return Key::RightArrow;
        default:
            return Key::None;
    }
}

Key SdlInputTranslator::KeyFromControllerButton(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return Key::GamepadA;
        case SDL_CONTROLLER_BUTTON_B:
            return Key::GamepadB;
        case SDL_CONTROLLER_BUTTON_X:
            return Key::GamepadX;
        case SDL_CONTROLLER_BUTTON_Y:
            return Key::GamepadY;
        case SDL_CONTROLLER_BUTTON_START:
            return Key::GamepadStart;
        case SDL_CONTROLLER_BUTTON_BACK:
            return Key::GamepadBack;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return Key::GamepadLeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return Key::GamepadRightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return Key::GamepadDpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return Key::GamepadDpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return Key::GamepadDpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return Key::GamepadDpadRight;
        default:
            return Key::None;
    }
}

// The dead zone is round: it looks at the length of the whole vector, not at each axis, so the
// direction is kept. A raw x of 18841 with y 0 is about 0.575 and becomes (0.575 - 0.15) / 0.85 =
// 0.5. A corner such as (32767, 32767) has length 1.41; the cap of 1 turns it into about (0.71,
// -0.71). The early return also keeps the division below from meeting a zero length.
Vector2 SdlInputTranslator::StickValue(int16_t x, int16_t y) {
    Vector2 v{AxisFraction(x), -AxisFraction(y)};
    const float length = v.Magnitude();
    if (length <= kStickDeadZone) return {};
    // Rescale so that the edge of the dead zone is 0 and the rim stays 1.
    const float scaled = std::min(1.0f, (length - kStickDeadZone) / (1.0f - kStickDeadZone));
    return v * (scaled / length);
}

Vector2 SdlInputTranslator::FromLogical(float x, float y) const {
    return mapping_.ToCanvas({x, y});
}

// Gives a new finger the lowest id from 1 up that no touching finger has. With fingers 1 and 2
// down, lifting the first frees 1, and the next touch gets 1 while the other stays 2. Without
// `create` an unknown finger yields -1 and nothing is stored.
int SdlInputTranslator::FingerPointer(int64_t fingerId, bool create) {
    if (auto it = fingers_.find(fingerId); it != fingers_.end()) return it->second;
    if (!create) return -1;
    int id = 1;
    for (bool taken = true; taken; ++id) {
        taken = std::any_of(fingers_.begin(), fingers_.end(),
                            [&](const auto& entry) { return entry.second == id; });
        if (!taken) break;
    }
    fingers_[fingerId] = id;
    return id;
}

bool SdlInputTranslator::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // With a logical size set, SDL gives finger positions as fractions of the logical
            // picture (the renderer corrects them for the letterbox bars).
            const Vector2 at =
                FromLogical(event.tfinger.x * logicalSize_.x, event.tfinger.y * logicalSize_.y);
            const int id = FingerPointer(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
            // A move or lift of a finger without an entry, for example one forgotten when the
            // focus was lost, is dropped until that finger touches anew.
            if (id < 0) return true;
            if (event.type == SDL_FINGERDOWN) {
                input_.PointerDown(id, at);
            } else if (event.type == SDL_FINGERMOTION) {
                input_.PointerMove(id, at);
            } else {
                // A lifted finger no longer points anywhere, so the pointer leaves right after its
                // release; the mouse stays where it is after a button release. Erasing the entry
                // last frees the id for the next touch.
                input_.PointerUp(id, at);
                input_.PointerLeave(id);
                fingers_.erase(event.tfinger.fingerId);
            }
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches also arrive as made-up mouse events; the finger events carry them.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                return true;
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                // Unlike finger positions, mouse positions already arrive in logical units,
                // because SDL's renderer converts them once a logical size is set. They need only
                // the canvas mapping.
                input_.PointerDown(kMousePointer, FromLogical(event.button.x, event.button.y));
            } else {
                input_.PointerUp(kMousePointer, FromLogical(event.button.x, event.button.y));
            }
            return true;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return true;
            input_.PointerMove(kMousePointer, FromLogical(event.motion.x, event.motion.y));
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const Key key = KeyFromSdl(event.key.keysym.sym);
            // Keys without a name still count as handled; false is kept for event types this
            // switch does not list.
            if (key == Key::None) return true;
            if (event.type == SDL_KEYDOWN) {
                input_.KeyDown(key);
            } else {
                input_.KeyUp(key);
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // In the added event `which` is a device index, while in the removed event and the
            // axis and button events it is the instance id that keys controllers_.
            OpenController(event.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            CloseController(event.cdevice.which);
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            auto it = controllers_.find(event.caxis.which);
            // The bound protects the six-entry axes array. Events from controllers that are not
            // open are ignored.
            if (it == controllers_.end() || event.caxis.axis >= 6) return true;
            // An event carries a single axis, but a stick needs both, so the value is stored and
            // the sticks are worked out again from the stored set.
            it->second.axes[event.caxis.axis] = event.caxis.value;
            PushSticks(it->second);
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto it = controllers_.find(event.cbutton.which);
            const Key key = KeyFromControllerButton(event.cbutton.button);
            if (it == controllers_.end() || key == Key::None) return true;
            auto& held = it->second.held;
            if (event.type == SDL_CONTROLLERBUTTONDOWN) {
                input_.KeyDown(key);
                // Held keys are remembered once each, so that CloseController can release them if
                // the controller goes away while they are down.
                if (std::find(held.begin(), held.end(), key) == held.end()) held.push_back(key);
            } else {
                input_.KeyUp(key);
                held.erase(std::remove(held.begin(), held.end(), key), held.end());
            }
            return true;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
                input_.PointerLeave(kMousePointer);
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Releases made while another window has the focus may never arrive, so everything
                // is let go now. Forgetting the fingers also makes their later moves count as
                // unknown.
                input_.ReleaseAll();
                fingers_.clear();
            }
            return true;
        default:
            return false;
    }
}

void SdlInputTranslator::OpenPresentControllers() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        // Plain joysticks for which SDL has no controller mapping are passed over.
        if (SDL_IsGameController(i)) OpenController(i);
    }
}

void SdlInputTranslator::OpenController(int deviceIndex) {
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // A controller found at startup is also announced by an added event, so one that is already
    // open is skipped here. A negative id means the index is no longer valid.
    if (instance < 0 || controllers_.count(instance)) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        Log::Warning(std::string("cannot open a game controller: ") + SDL_GetError());
        return;
    }
    const char* name = SDL_GameControllerName(controller);
    Log::Info(std::string("game controller connected: ") + (name ? name : "unnamed"));
    // The new entry starts with all axes at 0 and nothing held, so the sticks read as centred
    // until the first axis event.
    controllers_[instance].controller = controller;
}

// SDL is not relied on to send releases for a vanished controller, so its held keys go up and both
// sticks return to the centre. This comes before the erase because the held list lives in the
// entry. An unknown id changes nothing.
void SdlInputTranslator::CloseController(int32_t instanceId) {
    auto it = controllers_.find(instanceId);
    if (it == controllers_.end()) return;
    for (Key key : it->second.held) input_.KeyUp(key);
    input_.SetGamepadStick(GamepadStick::Left, {});
    input_.SetGamepadStick(GamepadStick::Right, {});
    SDL_GameControllerClose(it->second.controller);
    controllers_.erase(it);
    Log::Info("game controller disconnected");
}

// The input model is given one left and one right stick with no controller id, so with several
// controllers the one that moved last sets both.
void SdlInputTranslator::PushSticks(const Pad& pad) {
    input_.SetGamepadStick(GamepadStick::Left, StickValue(pad.axes[SDL_CONTROLLER_AXIS_LEFTX],
                                                          pad.axes[SDL_CONTROLLER_AXIS_LEFTY]));
    input_.SetGamepadStick(GamepadStick::Right, StickValue(pad.axes[SDL_CONTROLLER_AXIS_RIGHTX],
                                                           pad.axes[SDL_CONTROLLER_AXIS_RIGHTY]));
}

}  // namespace sb
