#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/ui/pointer_handler.h"

namespace sb {

/// What a control looks like now; the drawing tints it by this.
enum class SelectionState { Normal = 0, Highlighted, Pressed, Disabled };

/// Base of the controls a pointer works (buttons, sliders, toggles, dropdowns): the interactable
/// flag and the hover and pressed state. A control that is not interactable still catches
/// pointers (its graphic blocks what is under it) but does nothing with them.
class Selectable : public Component, public PointerHandler {
  public:
    bool interactable = true;
    /// The keyboard and gamepad focus may rest here. Off for the fight's on-screen buttons,
    /// which have keys and pad buttons of their own: the d-pad then moves nothing during play.
    bool focusable = true;

    bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
    void SetInteractable(bool value) { interactable = value; }
    /// A pointer is over the control.
    bool IsHovered() const { return !hovering_.empty(); }
    /// A pointer went down on the control and is still over it.
    bool IsPressed() const;
    /// The keyboard or gamepad focus is on the control.
    bool IsFocused() const;
    SelectionState State() const;

    void OnPointerEnter(const PointerEvent& event) override;
    void OnPointerExit(const PointerEvent& event) override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnDisable() override;

  private:
    std::vector<int> hovering_;
    std::vector<int> pressing_;
};

}  // namespace sb
