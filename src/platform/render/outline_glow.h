#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sb {

/// A glowing outline around the sprite of its object, `outlineWidth` whole pixels wide; a
/// width of 0 (or a disabled component) shows no glow.
class OutlineGlow : public Component {
  public:
    /// Pixels; never negative.
    int outlineWidth = 1;
    Color color = Color::White();

    /// Rounds to the nearest whole pixel; negative widths become 0.
    void SetOutlineWidth(float width);
    /// Whether a glow is drawn now.
    bool IsShowing() const { return IsActiveAndEnabled() && outlineWidth > 0; }
};

}  // namespace sb
