#pragma once

#include <vector>

#include "platform/core/event.h"
#include "platform/ui/key.h"
#include "platform/ui/selectable.h"

namespace sb {

/// A control that runs onClick when clicked while interactable: by a pointer pressed and
/// released over it, by one of its shortcut keys (the input system presses buttons whose
/// object is active), or by code through Press.
class Button : public Selectable {
  public:
    /// Listeners from the scene file run first, then those added in code.
    Event<> onClick;
    /// Keys or gamepad buttons that press this button while its object is active.
    std::vector<Key> shortcutKeys;

    /// Clicks the button if it is interactable (and does nothing otherwise).
    void Press();
    bool HasShortcut(Key key) const;

    void OnPointerClick(const PointerEvent& event) override;
};

}  // namespace sb
