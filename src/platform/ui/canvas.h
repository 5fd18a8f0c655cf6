#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/rect.h"

namespace sb {

/// The root of a tree of widgets drawn over the game's view. Its area runs from (0, 0) at the
/// lower left to referenceResolution at the upper right, in canvas units; the window scales
/// that area to the screen with letterboxing and gives pointer positions in the same units.
/// Widgets are drawn in hierarchy order (children over their parent, later siblings over
/// earlier ones), and canvases by sortingOrder (higher on top; equal orders by enabling order).
class Canvas final : public Component {
  public:
    /// Canvas units of the whole area.
    Vector2 referenceResolution{1280.0f, 720.0f};
    /// Higher canvases are drawn over lower ones and get pointers first.
    int sortingOrder = 0;

    Rect Area() const { return {{0.0f, 0.0f}, referenceResolution}; }

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace sb
