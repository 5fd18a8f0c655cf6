#include "platform/input/input_system.h"

#include <cmath>
#include <iterator>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/joystick.h"
#include "platform/ui/ui_system.h"

namespace sb {

namespace {

bool IsKey(Key key) {
    const int index = static_cast<int>(key);
    return index > 0 && index < kKeyCount;
}

size_t Index(Key key) {
    return static_cast<size_t>(key);
}

Vector2 Finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) ? v : Vector2{};
}

}  // namespace

// The UI service is made here, not on first use inside a frame, so that no service is added
// while the engine walks its services.
InputSystem::InputSystem(Engine& engine)
    : EngineService(engine, ServiceRank::kInput), ui_(engine.Service<UiSystem>()) {}

// --- feeding ---------------------------------------------------------------------------------

InputSystem::Queued InputSystem::Make(Kind kind) {
    Queued event;
    event.kind = kind;
    return event;
}

void InputSystem::QueuePointer(Kind kind, int pointerId, Vector2 position) {
    Queued event = Make(kind);
    event.pointerId = pointerId;
    event.position = Finite(position);
    queue_.push_back(std::move(event));
}

void InputSystem::PointerDown(int pointerId, Vector2 position) {
    QueuePointer(Kind::PointerDown, pointerId, position);
}

void InputSystem::PointerMove(int pointerId, Vector2 position) {
    QueuePointer(Kind::PointerMove, pointerId, position);
}

void InputSystem::PointerUp(int pointerId, Vector2 position) {
    QueuePointer(Kind::PointerUp, pointerId, position);
}

void InputSystem::PointerLeave(int pointerId) {
    QueuePointer(Kind::PointerLeave, pointerId, {});
}

void InputSystem::QueueKey(Kind kind, Key key) {
    if (!IsKey(key)) return;
    Queued event = Make(kind);
    event.key = key;
    queue_.push_back(std::move(event));
}

void InputSystem::KeyDown(Key key) {
    QueueKey(Kind::KeyDown, key);
}

void InputSystem::KeyUp(Key key) {
    QueueKey(Kind::KeyUp, key);
}

void InputSystem::SetGamepadStick(GamepadStick stick, Vector2 value) {
    if (stick == GamepadStick::None) return;
    Queued event = Make(Kind::Stick);
    event.stick = stick;
    event.position = Finite(value);
    queue_.push_back(std::move(event));
}

void InputSystem::PressButton(SceneObject& object) {
    Queued event = Make(Kind::PressButton);
    event.object.Reset(&object);
    queue_.push_back(std::move(event));
}

void InputSystem::SetJoystick(Joystick& joystick, Vector2 value) {
    Queued event = Make(Kind::SetJoystick);
    event.joystick.Reset(&joystick);
    event.position = Finite(value);
    queue_.push_back(std::move(event));
}

void InputSystem::ReleaseAll() {
    queue_.push_back(Make(Kind::ReleaseAll));
}

// --- the frame -------------------------------------------------------------------------------

Vector2 InputSystem::GamepadStickValue(GamepadStick stick) const {
    const auto index = static_cast<size_t>(stick);
    return index < std::size(sticks_) ? sticks_[index] : Vector2{};
}

void InputSystem::ReadInput() {
    down_.fill(false);
    up_.fill(false);
    // Handlers may feed more input while they run (a click that simulates another); that goes
    // to the next frame, like anything fed during a frame. The two buffers trade places, so a
    // frame's events take no allocation.
    applying_.swap(queue_);
    for (const Queued& event : applying_) Apply(event);
    applying_.clear();
    FeedJoysticks();
}

void InputSystem::Apply(const Queued& event) {
    switch (event.kind) {
        case Kind::PointerDown:
            if (event.pointerId != kMousePointer) touchSeen_ = true;
            ui_.PointerDown(event.pointerId, event.position);
            break;
        case Kind::PointerMove:
            ui_.PointerMove(event.pointerId, event.position);
            break;
        case Kind::PointerUp:
            ui_.PointerUp(event.pointerId, event.position);
            break;
        case Kind::PointerLeave:
            ui_.PointerLeave(event.pointerId);
            break;
        case Kind::KeyDown:
            ApplyKeyDown(event.key);
            break;
        case Kind::KeyUp:
            ApplyKeyUp(event.key);
            break;
        case Kind::Stick:
            if (static_cast<size_t>(event.stick) < std::size(sticks_))
                sticks_[static_cast<size_t>(event.stick)] = event.position;
            if (event.stick == GamepadStick::Left) NavigateWithLeftStick(event.position);
            break;
        case Kind::PressButton:
            if (SceneObject* o = event.object.Get()) ui_.Click(*o);
            break;
        case Kind::SetJoystick:
            if (Joystick* j = event.joystick.Get()) j->SetInput(event.position);
            break;
        case Kind::ReleaseAll:
            ApplyReleaseAll();
            break;
    }
}

void InputSystem::ApplyKeyDown(Key key) {
    if (held_[Index(key)]) return;
    held_[Index(key)] = true;
    ++heldCount_;
    down_[Index(key)] = true;
    const bool shift = GetKey(Key::LeftShift) || GetKey(Key::RightShift);
    // The control the player moved the focus to is what Return and A press, before a
    // shortcut of the same screen (the failed screen's Restart has Return).
    if (FocusNavigator::IsPressKey(key) && ui_.Focus().Focused()) {
        ui_.Focus().KeyDown(key, shift);
        return;
    }
    // A key bound in the scene is that binding's; only the others move the focus.
    if (PressShortcuts(key) || PushesAJoystick(key)) return;
    ui_.Focus().KeyDown(key, shift);
}

void InputSystem::ApplyKeyUp(Key key) {
    if (!held_[Index(key)]) return;
    held_[Index(key)] = false;
    --heldCount_;
    up_[Index(key)] = true;
}

void InputSystem::ApplyReleaseAll() {
    for (int k = 1; k < kKeyCount; ++k) ApplyKeyUp(static_cast<Key>(k));
    for (Vector2& stick : sticks_) stick = {};
    std::vector<int> ids;
    for (const UiSystem::PointerState& p : ui_.Pointers()) ids.push_back(p.id);
    for (int id : ids) ui_.PointerLeave(id);
}

void InputSystem::NavigateWithLeftStick(Vector2 value) {
    // A push past most of the throw moves the focus once, as a d-pad press would; the stick
    // must come back near the centre before it moves it again.
    constexpr float kPush = 0.6f, kRest = 0.3f;
    const float length = value.Magnitude();
    if (length < kRest) stickNavigated_ = false;
    if (stickNavigated_ || length < kPush) return;
    for (const Joystick* joystick : ui_.Joysticks()) {
        if (joystick->gamepadStick == GamepadStick::Left) return;  // the stick is the player's
    }
    stickNavigated_ = true;
    const bool sideways = std::abs(value.x) > std::abs(value.y);
    const Key key = sideways ? (value.x > 0 ? Key::GamepadDpadRight : Key::GamepadDpadLeft)
                             : (value.y > 0 ? Key::GamepadDpadUp : Key::GamepadDpadDown);
    ui_.Focus().KeyDown(key, false);
}

bool InputSystem::PushesAJoystick(Key key) const {
    for (const Joystick* joystick : ui_.Joysticks()) {
        for (Key bound :
             {joystick->upKey, joystick->downKey, joystick->leftKey, joystick->rightKey})
            if (bound == key) return true;
    }
    return false;
}

bool InputSystem::PressShortcuts(Key key) {
    std::vector<SceneObject*> holders;
    for (Button* button : GetEngine().FindObjectsOfType<Button>()) {
        // A modal screen's shade keeps its keys from the buttons under it, as it keeps taps:
        // Q under the pause menu switches no weapon; the key moves the menu's focus instead.
        if (button->HasShortcut(key) && button->IsActiveAndEnabled() &&
            !ui_.IsUnderShade(button->GetObject()))
            holders.push_back(&button->GetObject());
    }
    if (holders.empty()) return false;
    // Screens stack up: a key that several of them bind (Escape, the pad's B) belongs to the
    // uppermost, so closing a panel does not also press the menu button under it.
    ui_.Click(*ui_.TopmostOf(holders));
    return true;
}

Vector2 InputSystem::KeyDirection(const Joystick& joystick) const {
    if (heldCount_ == 0) return {};  // the usual frame of a touch, pad or bot player
    const auto held = [this](Key k) { return Test(held_, k) ? 1.0f : 0.0f; };
    const Vector2 v{held(joystick.rightKey) - held(joystick.leftKey),
                    held(joystick.upKey) - held(joystick.downKey)};
    if (v.x == 0.0f && v.y == 0.0f) return {};
    // A diagonal is as far as a straight push, as with a stick held to its rim.
    return v.Normalized();
}

void InputSystem::FeedJoysticks() {
    for (Joystick* joystick : ui_.Joysticks()) {
        joystick->SetKeyInput(KeyDirection(*joystick));
        joystick->SetGamepadInput(GamepadStickValue(joystick->gamepadStick));
    }
}

}  // namespace sb
