#pragma once

#include "platform/core/event.h"
#include "platform/core/weak.h"
#include "platform/ui/selectable.h"

namespace sb {

class ToggleGroup;

/// An on/off control; a click flips it. onValueChanged runs with the new state whenever it
/// changes. In a group, switching a toggle on first switches the group's other toggles off
/// (their events run first), then runs its own event; a group that does not allow switching
/// off keeps its last toggle on. Read isOn directly; change it through SetIsOn.
class Toggle : public Selectable {
  public:
    bool isOn = false;
    Weak<ToggleGroup> group;
    Event<bool> onValueChanged;

    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void SetGroup(ToggleGroup* newGroup);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnPointerClick(const PointerEvent& event) override;

  private:
    void Assign(bool on, bool notify);
    void JoinGroup();
    void LeaveGroup();
    Weak<ToggleGroup> joined_;
};

}  // namespace sb
