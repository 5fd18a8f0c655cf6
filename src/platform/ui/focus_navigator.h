#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/core/weak.h"
#include "platform/ui/key.h"

namespace sb {

class Engine;
class Selectable;
class UiSystem;

/// Keyboard and gamepad focus for the on-screen controls: Tab (Shift+Tab back) steps through
/// them in reading order, the arrow keys and the d-pad move to the nearest one in that
/// direction, Return and the pad's A press the focused one (as a tap would). Left and right
/// move a focused slider by a tenth of its range; while a dropdown's list is open, up and down
/// choose in it and Return closes it.
///
/// Focus reaches only what a tap could reach: an interactable, focusable control, shown, whose
/// centre is not covered by something else (an alert over a menu keeps the focus inside the
/// alert). The input system hands over only the keys that no shortcut and no joystick took, so
/// in a level the arrow keys stay the aim's; but once the focus rests on a control, Return and
/// A press that control even where a shortcut has them (the player chose it by moving there).
/// Nothing is focused until a navigation key is pressed; a pointer going down clears the focus.
class FocusNavigator {
  public:
    FocusNavigator(Engine& engine, UiSystem& ui) : engine_(engine), ui_(ui) {}

    /// Return and the pad's A: they press the focused control.
    static bool IsPressKey(Key key) { return key == Key::Return || key == Key::GamepadA; }

    /// A key went down that nothing else took; true when it was used for navigation.
    bool KeyDown(Key key, bool shiftHeld);
    /// The focused control, or null (also once it can no longer be reached).
    Selectable* Focused() const;
    void Clear() { focused_ = {}; }
    /// The controls focus can reach now, in reading order (top row first, left to right).
    std::vector<Selectable*> Reachable() const;

  private:
    bool CanReach(const Selectable& control) const;
    void Step(int by);
    void Move(Vector2 direction);
    void Press();
    bool Slide(float direction);
    bool ChooseInOpenList(Key key);

    Engine& engine_;
    UiSystem& ui_;
    Weak<Selectable> focused_;
};

}  // namespace sb
