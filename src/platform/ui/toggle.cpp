/*
 * Holds an on/off state that clicks and code change through Assign, which applies the rules of the
 * group the toggle has joined. Membership runs from OnEnable to OnDisable. The group field names
 * the wanted group, while joined_ remembers the one actually joined, so leaving works even if the
 * field has changed since.
 */
#include "platform/ui/toggle.h"

#include "platform/core/engine.h"
#include "platform/scene/type_builder.h"
#include "platform/ui/toggle_group.h"
#include "platform/ui/ui_system.h"

namespace sb {

SB_REGISTER_COMPONENT(Toggle) {
    type.Base<Selectable>()
        .Field(SB_FIELD(isOn))
        .Field(SB_FIELD(group))
        .Field(SB_FIELD(onValueChanged))
        .Operation("SetIsOn", &Toggle::SetIsOn);
}

void Toggle::SetIsOn(bool on) {
    Assign(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    Assign(on, false);
}

void Toggle::Assign(bool on, bool notify) {
    if (on == isOn) return;
    // While inactive or disabled, a toggle changes without regard to its group.
    ToggleGroup* g = IsActiveAndEnabled() ? joined_.Get() : nullptr;
    if (!on && g && !g->allowSwitchOff) {
        // The last toggle on in such a group stays on.
        bool anotherOn = false;
        for (Toggle* t : g->Toggles()) anotherOn |= t != this && t->isOn;
        if (!anotherOn) return;
    }
    // Set before the others are switched off: each of them then finds this toggle on and may go
    // off even where the group keeps its last one.
    isOn = on;
    if (on && g) g->TurnOthersOff(*this, notify);
    if (notify) onValueChanged.Invoke(isOn);
}

void Toggle::SetGroup(ToggleGroup* newGroup) {
    LeaveGroup();
    group.Reset(newGroup);
    if (newGroup && IsActiveAndEnabled()) {
        JoinGroup();
        if (isOn) newGroup->TurnOthersOff(*this, true);
    }
}

void Toggle::JoinGroup() {
    joined_ = group;
    if (ToggleGroup* g = joined_.Get()) g->Join(*this);
}

void Toggle::LeaveGroup() {
    if (ToggleGroup* g = joined_.Get()) g->Leave(*this);
    joined_.Reset();
}

void Toggle::OnEnable() {
    JoinGroup();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    LeaveGroup();
}

void Toggle::OnDestroy() {
    LeaveGroup();
}

void Toggle::OnPointerClick(const PointerEvent& /*event*/) {
    if (!IsInteractable()) return;
    if (UiSystem* ui = GetEngine().FindService<UiSystem>()) ui->controlPressed.Invoke(this);
    SetIsOn(!isOn);
}

}  // namespace sb
