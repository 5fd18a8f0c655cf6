/*
 * Computes widget rectangles from their parents' on demand, with nothing cached. Area asks AreaOf
 * for the parent's rectangle, and AreaOf calls Area on an object with a UiRect, so the two climb
 * the parents until a canvas or the root ends the walk.
 */
#include "platform/ui/ui_rect.h"

#include "platform/core/scene_object.h"
#include "platform/scene/type_builder.h"
#include "platform/ui/canvas.h"

namespace sb {

SB_REGISTER_COMPONENT(UiRect) {
    type.Field(SB_FIELD(anchorMin))
        .Field(SB_FIELD(anchorMax))
        .Field(SB_FIELD(pivot))
        .Field(SB_FIELD(anchoredPosition))
        .Field(SB_FIELD(sizeDelta))
        .Operation("Stretch", &UiRect::Stretch);
}

Rect UiRect::Area() const {
    const SceneObject* parent = GetObject().Parent();
    return AreaIn(parent ? AreaOf(*parent) : Rect{});
}

// In a parent from (0, 0) to (200, 100), with anchors and pivot at 0.5, offset (10, 0) and
// sizeDelta (40, 20), the pivot lands at (110, 50) and the result spans (90, 40) to (130, 60).
Rect UiRect::AreaIn(const Rect& parent) const {
    const Vector2 low = parent.PointAt(anchorMin);
    const Vector2 high = parent.PointAt(anchorMax);
    const Vector2 size = high - low + sizeDelta;
    const Vector2 anchorPoint{low.x + (high.x - low.x) * pivot.x,
                              low.y + (high.y - low.y) * pivot.y};
    const Vector2 pivotPoint = anchorPoint + anchoredPosition;
    const Vector2 min{pivotPoint.x - size.x * pivot.x, pivotPoint.y - size.y * pivot.y};
    return {min, min + size};
}

void UiRect::Place(Vector2 anchor, Vector2 position, Vector2 size) {
    anchorMin = anchorMax = anchor;
    anchoredPosition = position;
    sizeDelta = size;
}

void UiRect::Stretch() {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    anchoredPosition = {};
    sizeDelta = {};
}

Rect UiRect::AreaOf(const SceneObject& object) {
    // Tested first, so a UiRect on a canvas object has no say in its area.
    if (const Canvas* canvas = object.GetComponent<Canvas>()) return canvas->Area();
    if (const UiRect* rect = object.GetComponent<UiRect>()) return rect->Area();
    const SceneObject* parent = object.Parent();
    return parent ? AreaOf(*parent) : Rect{};
}

}  // namespace sb
