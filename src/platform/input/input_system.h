#pragma once

#include <array>
#include <vector>

#include "platform/core/engine_service.h"
#include "platform/core/math.h"
#include "platform/core/weak.h"
#include "platform/ui/key.h"

namespace sb {

class Joystick;
class SceneObject;
class UiSystem;

/// The device-neutral input model. The window back end, the tests and the autoplay bot all feed
/// it the same calls: pointers (a finger, the mouse) with an id and a position in canvas units
/// (origin at the lower left, y up), keys and gamepad buttons going down and up, the gamepad's
/// sticks, and direct actions (press a button, hold a joystick). Calls are queued and applied
/// in order at the start of the next frame (frame step 2), where pointers reach the widgets and
/// button clicks run; game code then reads the keys for that frame.
///
/// Keys also work the on-screen controls: a key down presses the active button that lists it
/// among its shortcutKeys (of several, the one drawn on top: the uppermost screen's), and held
/// keys push every live joystick that names them (its four keys); a gamepad stick pushes the
/// joysticks that follow it. A key that does neither moves the focus between the controls
/// (FocusNavigator), and so does the left stick when no joystick follows it; Return and the
/// pad's A press the focused control first, when there is one. So the window only translates
/// device events, and scene files say which key does what.
///
/// Main thread only.
class InputSystem : public EngineService {
  public:
    /// The mouse's pointer id; fingers are 1, 2, ... (see the window's translator).
    static constexpr int kMousePointer = 0;

    explicit InputSystem(Engine& engine);

    // --- feeding (queued until the next frame) ----------------------------------------
    void PointerDown(int pointerId, Vector2 position);
    void PointerMove(int pointerId, Vector2 position);
    void PointerUp(int pointerId, Vector2 position);
    /// The pointer is gone: a lifted finger after its up, the mouse leaving the window.
    void PointerLeave(int pointerId);
    /// A key already held is not pressed again, so the back end may pass key repeats.
    void KeyDown(Key key);
    void KeyUp(Key key);
    /// Each axis -1 to 1, y up.
    void SetGamepadStick(GamepadStick stick, Vector2 value);
    /// Clicks the object's widgets as a tap would (a button runs onClick if interactable, a
    /// toggle flips); nothing happens when the object is gone or not active by then.
    void PressButton(SceneObject& object);
    /// Holds the joystick at `value` (as a drag would: the joystick's axes, dead zone and
    /// snapping apply) until set again; zero lets it go.
    void SetJoystick(Joystick& joystick, Vector2 value);
    /// Lets go of every key, pointer and stick (the window lost focus).
    void ReleaseAll();

    // --- reading (the current frame) --------------------------------------------------
    /// True only in the frame in which the key went down.
    bool GetKeyDown(Key key) const { return Test(down_, key); }
    /// True while the key is held.
    bool GetKey(Key key) const { return Test(held_, key); }
    /// True only in the frame in which the key went up.
    bool GetKeyUp(Key key) const { return Test(up_, key); }
    Vector2 GamepadStickValue(GamepadStick stick) const;
    /// A finger (any pointer but the mouse) has gone down since the game started: the player
    /// plays by touch.
    bool TouchSeen() const { return touchSeen_; }

    void ReadInput() override;

  private:
    enum class Kind {
        PointerDown,
        PointerMove,
        PointerUp,
        PointerLeave,
        KeyDown,
        KeyUp,
        Stick,
        PressButton,
        SetJoystick,
        ReleaseAll
    };
    struct Queued {
        Kind kind = Kind::PointerMove;
        int pointerId = 0;
        Vector2 position;
        Key key = Key::None;
        GamepadStick stick = GamepadStick::None;
        Weak<SceneObject> object;
        Weak<Joystick> joystick;
    };
    using KeySet = std::array<bool, kKeyCount>;

    static bool Test(const KeySet& set, Key key) {
        const auto index = static_cast<size_t>(key);
        return index > 0 && index < set.size() && set[index];
    }
    static Queued Make(Kind kind);
    void QueuePointer(Kind kind, int pointerId, Vector2 position);
    void QueueKey(Kind kind, Key key);
    void Apply(const Queued& event);
    void ApplyKeyDown(Key key);
    void ApplyKeyUp(Key key);
    void ApplyReleaseAll();
    /// Presses the active buttons that list `key`; false when there is none.
    bool PressShortcuts(Key key);
    bool PushesAJoystick(Key key) const;
    /// Outside a level (no joystick follows the left stick) the stick moves the focus.
    void NavigateWithLeftStick(Vector2 value);
    void FeedJoysticks();
    Vector2 KeyDirection(const Joystick& joystick) const;

    UiSystem& ui_;
    std::vector<Queued> queue_;
    /// The events being applied this frame; empty between frames.
    std::vector<Queued> applying_;
    KeySet held_{};
    KeySet down_{};
    KeySet up_{};
    /// How many keys `held_` holds.
    int heldCount_ = 0;
    Vector2 sticks_[3];
    /// The left stick has moved the focus and not yet come back to rest.
    bool stickNavigated_ = false;
    bool touchSeen_ = false;
};

}  // namespace sb
