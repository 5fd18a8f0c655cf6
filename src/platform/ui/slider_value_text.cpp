/*
 * Writes a slider's position into a text widget on each late update, and leaves the text alone
 * while either reference is empty.
 */
#include "platform/ui/slider_value_text.h"

#include <cmath>
#include <string>

#include "platform/scene/type_builder.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace sb {

SB_REGISTER_COMPONENT(SliderValueText) {
    type.Field(SB_FIELD(slider)).Field(SB_FIELD(text));
}

void SliderValueText::LateUpdate() {
    const Slider* source = slider.Get();
    Text* target = text.Get();
    if (!source || !target) return;
    // Rounds to the nearest percent, so a fraction of 0.696 shows as 70%.
    const long percent = std::lround(source->NormalizedValue() * 100.0f);
    target->SetText(std::to_string(percent) + "%");
}

}  // namespace sb
