#pragma once

#include "platform/core/component.h"
#include "platform/scene/field_codec.h"

namespace sb {

/// Which way a layout group lines up its children.
enum class LayoutDirection { Vertical = 0, Horizontal };

/// Lines up the active children that have a UiRect inside this object's rectangle, in child
/// order: a vertical group from the top edge down, a horizontal one from the left edge right,
/// each child keeping its own length along the line and `spacing` apart. With expandAcross the
/// children also fill the group's width (vertical) or height (horizontal) inside the padding.
/// The group places its children after every frame's updates, so what is drawn and what the
/// next frame's pointers hit is laid out.
class LayoutGroup : public Component {
  public:
    LayoutDirection direction = LayoutDirection::Vertical;
    /// Canvas units between neighbours.
    float spacing = 0.0f;
    /// Canvas units kept free inside every edge.
    float padding = 0.0f;
    bool expandAcross = true;

    /// Places the children now.
    void Arrange();
    void LateUpdate() override;
};

template <>
struct EnumNames<LayoutDirection> {
    static std::span<const EnumName> Values();
};

}  // namespace sb
