#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/rect.h"

namespace sb {

class SceneObject;

/// The rectangle of a widget, placed relative to its parent's rectangle: the anchors are
/// fractions of the parent's rectangle (equal anchors pin a point, different ones stretch), the
/// pivot is the fraction of this rectangle that sits at the anchor point plus anchoredPosition,
/// and sizeDelta is the size beyond the anchors' span (the whole size when the anchors are
/// equal). All lengths are canvas units. An object under a canvas without a UiRect takes its
/// parent's rectangle, so plain grouping objects need none.
class UiRect final : public Component {
  public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    /// Canvas units from the anchor point to the pivot.
    Vector2 anchoredPosition;
    /// Canvas units added to the anchors' span.
    Vector2 sizeDelta{100.0f, 100.0f};

    /// This rectangle in its canvas's units.
    Rect Area() const;
    /// This rectangle inside `parent`.
    Rect AreaIn(const Rect& parent) const;
    /// Pins the rectangle at one anchor point with a fixed size.
    void Place(Vector2 anchor, Vector2 position, Vector2 size);
    /// Stretches the rectangle over its parent's.
    void Stretch();

    /// The rectangle of any object: its canvas's area for a canvas object, its UiRect's area,
    /// else its parent's rectangle (an empty rectangle at the origin outside every canvas).
    static Rect AreaOf(const SceneObject& object);
};

}  // namespace sb
