/*
 * Keeps a number inside a range and maps pointer positions onto it. The setters, range changes and
 * pointer moves end in Assign, which clamps, ignores unchanged values and raises the event if
 * asked. A pointer position first becomes a fraction of the slider's rectangle, then a value.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/scene/type_builder.h"
#include "platform/ui/ui_rect.h"

namespace sb {

SB_REGISTER_COMPONENT(Slider) {
    type.Base<Selectable>()
        .Field(SB_FIELD(minValue))
        .Field(SB_FIELD(maxValue))
        .Field(SB_FIELD(value))
        .Field(SB_FIELD(wholeNumbers))
        .Field(SB_FIELD(direction))
        .Field(SB_FIELD(fillSprite))
        .Field(SB_FIELD(onValueChanged))
        .Operation("SetValue", &Slider::SetValue)
        .Operation("SetMinValue", &Slider::SetMinValue)
        .Operation("SetMaxValue", &Slider::SetMaxValue);
}

std::span<const EnumName> EnumNames<SliderDirection>::Values() {
    static constexpr std::array<EnumName, 4> names{
        {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}}};
    return names;
}

float Slider::Clamped(float v) const {
    // A range given upside down still holds one value: the lower bound wins.
    float clamped = std::clamp(v, minValue, std::max(minValue, maxValue));
    if (wholeNumbers) clamped = std::round(clamped);
    return clamped;
}

void Slider::Assign(float newValue, bool notify) {
    // NaN would slip through the clamp and compare unequal to any old value, so it is dropped
    // before it can be stored.
    if (std::isnan(newValue)) return;
    const float clamped = Clamped(newValue);
    // Compared after clamping, so 1.2 on a 0 to 1 slider already at 1 raises no event.
    if (clamped == value) return;
    value = clamped;
    if (notify) onValueChanged.Invoke(value);
}

void Slider::SetValue(float newValue) {
    Assign(newValue, true);
}

void Slider::SetValueWithoutNotify(float newValue) {
    Assign(newValue, false);
}

void Slider::SetMinValue(float newMin) {
    minValue = newMin;
    // Assigning the current value again pulls it into the new range: 2 with a new minimum of 5
    // becomes 5, and listeners hear of it.
    Assign(value, true);
}

void Slider::SetMaxValue(float newMax) {
    maxValue = newMax;
    Assign(value, true);
}

float Slider::NormalizedValue() const {
    const float span = maxValue - minValue;
    // An empty or upside-down range gives 0 instead of a division by zero or a negative span.
    return span > 0.0f ? (value - minValue) / span : 0.0f;
}

void Slider::SetNormalizedValue(float fraction) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(fraction, 0.0f, 1.0f));
}

void Slider::Awake() {
    // Scene values may disagree with each other; the range wins, quietly.
    value = Clamped(value);
}

void Slider::OnPointerDown(const PointerEvent& event) {
    // The base call records the press even when the slider is not interactable; only the value
    // then stays put.
    Selectable::OnPointerDown(event);
    FollowPointer(event.position);
}

void Slider::OnDrag(const PointerEvent& event) {
    FollowPointer(event.position);
}

void Slider::FollowPointer(Vector2 position) {
    if (!IsInteractable()) return;
    const Rect area = UiRect::AreaOf(GetObject());
    const Vector2 size = area.Size();
    const bool horizontal =
        direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const float length = horizontal ? size.x : size.y;
    if (length <= 0.0f) return;
    float fraction =
        horizontal ? (position.x - area.min.x) / length : (position.y - area.min.y) / length;
    // Fractions are measured from the left or bottom edge, so the reversed directions flip them: a
    // quarter of the way from the left is 0.75 in RightToLeft.
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom)
        fraction = 1.0f - fraction;
    SetNormalizedValue(fraction);
}

}  // namespace sb
