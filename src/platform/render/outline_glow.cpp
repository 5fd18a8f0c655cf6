/*
 * Registers the outline's fields and lets its width be set from a float.
 */
#include "platform/render/outline_glow.h"

#include <cmath>

#include "platform/scene/type_builder.h"

namespace sb {

SB_REGISTER_COMPONENT(OutlineGlow) {
    type.Field(SB_FIELD(outlineWidth))
        .Field(SB_FIELD(color))
        .Operation("SetOutlineWidth", &OutlineGlow::SetOutlineWidth);
}

void OutlineGlow::SetOutlineWidth(float width) {
    // Halves round up, so 2.5 gives 3; negative widths and NaN give 0.
    outlineWidth = width > 0.0f ? static_cast<int>(std::lround(width)) : 0;
}

}  // namespace sb
