/*
 * Keeps the chosen index inside the options and the caption in step with it, while tracking
 * whether the list is open. SetValue and SetValueWithoutNotify share Assign and differ only in
 * whether listeners run. Show and Hide keep expanded_ in line with the one open dropdown that
 * UiSystem records.
 */
#include "platform/ui/dropdown.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/scene/type_builder.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

namespace sb {

SB_REGISTER_COMPONENT(Dropdown) {
    type.Base<Selectable>()
        .Field(SB_FIELD(options))
        .Field(SB_FIELD(value))
        .Field(SB_FIELD(captionText))
        .Field(SB_FIELD(onValueChanged))
        .Operation("SetValue", &Dropdown::SetValue)
        .Operation("Show", &Dropdown::Show)
        .Operation("Hide", &Dropdown::Hide);
}

int Dropdown::Clamped(int index) const {
    // With no options the upper bound would be -1, below the lower one, which std::clamp does not
    // allow.
    if (options.empty()) return 0;
    return std::clamp(index, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::Assign(int index, bool notify) {
    const int clamped = Clamped(index);
    // Compared after clamping: with three options and value 2, SetValue(9) clamps to 2 and
    // listeners hear nothing.
    if (clamped == value) return;
    value = clamped;
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(value);
}

void Dropdown::SetValue(int index) {
    Assign(index, true);
}

void Dropdown::SetValueWithoutNotify(int index) {
    Assign(index, false);
}

void Dropdown::SetOptions(std::vector<std::string> names) {
    options = std::move(names);
    // A shorter list can strand the old index, so it is clamped before the caption reads by it:
    // value 4 with two new names becomes 1. Listeners are not told.
    value = Clamped(value);
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& names) {
    options.insert(options.end(), names.begin(), names.end());
    // Appending leaves value as it was, but the first names added to an empty list give the
    // caption its text.
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    SetOptions({});
}

void Dropdown::RefreshShownValue() {
    if (Text* caption = captionText.Get())
        caption->text = options.empty() ? std::string() : options[static_cast<size_t>(value)];
}

void Dropdown::Show() {
    if (!IsInteractable() || options.empty()) return;
    expanded_ = true;
    GetEngine().Service<UiSystem>().SetOpenDropdown(this);
}

void Dropdown::Hide() {
    if (!expanded_) return;
    expanded_ = false;
    UiSystem* ui = GetEngine().FindService<UiSystem>();
    // Another dropdown may be the recorded one by now, and its record has to stay.
    if (ui && ui->OpenDropdown() == this) ui->SetOpenDropdown(nullptr);
}

Rect Dropdown::OptionArea(int index) const {
    const Rect area = UiRect::AreaOf(GetObject());
    const float row = area.Size().y;
    // Rows hang below the control: with its bottom at y 100 and a height of 30, row 1 spans y 40
    // to 70.
    const float top = area.min.y - row * static_cast<float>(index);
    return {{area.min.x, top - row}, {area.max.x, top}};
}

int Dropdown::OptionAt(Vector2 position) const {
    for (int i = 0; i < static_cast<int>(options.size()); ++i) {
        if (OptionArea(i).Contains(position)) return i;
    }
    return -1;
}

void Dropdown::SelectOption(int index) {
    // Closed first, so that listeners run by SetValue find the list already shut.
    Hide();
    SetValue(index);
}

void Dropdown::Awake() {
    value = Clamped(value);
    RefreshShownValue();
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    Hide();
}

void Dropdown::OnPointerClick(const PointerEvent& /*event*/) {
    if (expanded_) {
        Hide();
    } else {
        Show();
    }
}

}  // namespace sb
