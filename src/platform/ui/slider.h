#pragma once

#include <string>

#include "platform/core/event.h"
#include "platform/scene/field_codec.h"
#include "platform/ui/selectable.h"

namespace sb {

/// Which way a slider's value grows across its rectangle.
enum class SliderDirection { LeftToRight = 0, RightToLeft, BottomToTop, TopToBottom };

/// A value between minValue and maxValue, set by code or by a pointer pressed or dragged along
/// the slider's rectangle. The value is always inside the range: setting it clamps, and
/// changing the range clamps the current value into the new one. onValueChanged runs with the
/// new value whenever it changes. Read value directly; change it through SetValue.
class Slider : public Selectable {
  public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value = 0.0f;
    /// Rounds every value to a whole number.
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    /// Sprite of the filled part when the slider is drawn as a gauge (not interactable);
    /// empty draws the health bar's.
    std::string fillSprite;
    Event<float> onValueChanged;

    void SetValue(float newValue);
    void SetValueWithoutNotify(float newValue);
    void SetMinValue(float newMin);
    void SetMaxValue(float newMax);
    /// The value as a fraction 0..1 of the range (0 when the range is empty).
    float NormalizedValue() const;
    void SetNormalizedValue(float fraction);

    void Awake() override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;

  private:
    float Clamped(float v) const;
    void Assign(float newValue, bool notify);
    void FollowPointer(Vector2 position);
};

template <>
struct EnumNames<SliderDirection> {
    static std::span<const EnumName> Values();
};

}  // namespace sb
