#include "platform/ui/layout_group.h"

#include <array>
#include <optional>

#include "platform/core/scene_object.h"
#include "platform/scene/type_builder.h"
#include "platform/ui/ui_rect.h"

namespace sb {

SB_REGISTER_COMPONENT(LayoutGroup) {
    type.Field(SB_FIELD(direction))
        .Field(SB_FIELD(spacing))
        .Field(SB_FIELD(padding))
        .Field(SB_FIELD(expandAcross))
        .Operation("Arrange", &LayoutGroup::Arrange);
}

std::span<const EnumName> EnumNames<LayoutDirection>::Values() {
    static constexpr std::array<EnumName, 2> names{{{"Vertical", 0}, {"Horizontal", 1}}};
    return names;
}

void LayoutGroup::Arrange() {
    const bool vertical = direction == LayoutDirection::Vertical;
    // The group's own area is worked out through its parents, so only once there is a child
    // to fit: a message list is empty most of the time.
    std::optional<Vector2> size;
    float along = padding;
    for (Transform* child : GetTransform().Children()) {
        SceneObject& o = child->GetObject();
        UiRect* rect = o.GetComponent<UiRect>();
        if (!rect || !o.ActiveSelf()) continue;
        if (!size) size = UiRect::AreaOf(GetObject()).Size();
        // Anchored at the group's upper-left corner, so that only the group's size matters.
        rect->anchorMin = rect->anchorMax = rect->pivot = {0.0f, 1.0f};
        if (vertical) {
            rect->anchoredPosition = {padding, -along};
            along += rect->sizeDelta.y + spacing;
        } else {
            rect->anchoredPosition = {along, -padding};
            along += rect->sizeDelta.x + spacing;
        }
        if (expandAcross) {
            if (vertical) {
                rect->sizeDelta.x = size->x - 2.0f * padding;
            } else {
                rect->sizeDelta.y = size->y - 2.0f * padding;
            }
        }
    }
}

void LayoutGroup::LateUpdate() {
    Arrange();
}

}  // namespace sb
