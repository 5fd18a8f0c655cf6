/*
 * Tracks member toggles by weak reference and switches them through their own setters, so the
 * rules in Toggle::Assign still apply. Toggles add and remove themselves, and one that has just
 * gone on calls TurnOthersOff.
 */
#include "platform/ui/toggle_group.h"

#include "platform/scene/type_builder.h"
#include "platform/ui/toggle.h"

namespace sb {

SB_REGISTER_COMPONENT(ToggleGroup) {
    type.Field(SB_FIELD(allowSwitchOff))
        .Operation("SetAllTogglesOff", &ToggleGroup::SetAllTogglesOff);
}

bool ToggleGroup::AnyTogglesOn() const {
    for (Toggle* t : Toggles()) {
        if (t->isOn) return true;
    }
    return false;
}

// Builds a new list, so loops over it are not upset when an event makes a toggle join or leave.
std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> live;
    for (const Weak<Toggle>& member : members_) {
        if (Toggle* t = member.Get()) live.push_back(t);
    }
    return live;
}

void ToggleGroup::SetAllTogglesOff() {
    const bool allowed = allowSwitchOff;
    // Lifted during the loop, because Assign refuses to switch off the last toggle while this is
    // false.
    allowSwitchOff = true;
    for (Toggle* t : Toggles()) t->SetIsOn(false);
    allowSwitchOff = allowed;
}

void ToggleGroup::Join(Toggle& toggle) {
    for (const Weak<Toggle>& member : members_) {
        if (member.Get() == &toggle) return;
    }
    members_.emplace_back(&toggle);
}

void ToggleGroup::Leave(Toggle& toggle) {
    // Also sweeps out references whose toggle is gone.
    std::erase_if(members_, [&](const Weak<Toggle>& m) { return !m || m.Get() == &toggle; });
}

void ToggleGroup::TurnOthersOff(Toggle& keep, bool notify) {
    for (Toggle* t : Toggles()) {
        if (t == &keep || !t->isOn) continue;
        if (notify) {
            t->SetIsOn(false);
        } else {
            t->SetIsOnWithoutNotify(false);
        }
    }
}

}  // namespace sb
