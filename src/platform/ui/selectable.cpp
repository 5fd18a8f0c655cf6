/*
 * Works out a control's look from two lists of pointer ids, one for pointers over it and one for
 * pointers down on it. Pointer events edit the lists, and State combines them on demand with the
 * interactable flag and the UI service's focus. Disabling the control empties both lists.
 */
#include "platform/ui/selectable.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/scene/type_builder.h"
#include "platform/ui/ui_system.h"

namespace sb {

SB_REGISTER_COMPONENT(Selectable) {
    type.Field(SB_FIELD(interactable))
        .Field(SB_FIELD(focusable))
        .Operation("SetInteractable", &Selectable::SetInteractable);
}

namespace {

void AddOnce(std::vector<int>& ids, int id) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

void Drop(std::vector<int>& ids, int id) {
    std::erase(ids, id);
}

}  // namespace

// One and the same id must be in both lists: with pointer 1 hovering and pointer 2 pressed but
// dragged off, this is false.
bool Selectable::IsPressed() const {
    return std::any_of(pressing_.begin(), pressing_.end(), [this](int id) {
        return std::find(hovering_.begin(), hovering_.end(), id) != hovering_.end();
    });
}

bool Selectable::IsFocused() const {
    const UiSystem* ui = GetEngine().FindService<UiSystem>();
    return ui && ui->Focus().Focused() == this;
}

// The order of the tests is the priority, so a control that is not interactable reports Disabled
// even while pressed.
SelectionState Selectable::State() const {
    if (!interactable) return SelectionState::Disabled;
    if (IsPressed()) return SelectionState::Pressed;
    if (IsHovered() || IsFocused()) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::OnPointerEnter(const PointerEvent& event) {
    AddOnce(hovering_, event.pointerId);
}

void Selectable::OnPointerExit(const PointerEvent& event) {
    Drop(hovering_, event.pointerId);
}

void Selectable::OnPointerDown(const PointerEvent& event) {
    AddOnce(pressing_, event.pointerId);
}

void Selectable::OnPointerUp(const PointerEvent& event) {
    Drop(pressing_, event.pointerId);
}

void Selectable::OnDisable() {
    // A hidden control is under no pointer; it starts fresh when shown again.
    hovering_.clear();
    pressing_.clear();
}

}  // namespace sb
