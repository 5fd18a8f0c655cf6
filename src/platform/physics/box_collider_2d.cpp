/*
 * Exposes the box's fields through their setters, so that writing a field marks the collider
 * edited, and describes its geometry by size alone.
 */
#include "platform/physics/box_collider_2d.h"

#include "platform/scene/type_builder.h"

namespace sb {

SB_REGISTER_COMPONENT(BoxCollider2D) {
    type.Field("size", &BoxCollider2D::Size, &BoxCollider2D::SetSize)
        .Field("offset", &BoxCollider2D::Offset, &BoxCollider2D::SetOffset)
        .Field("isTrigger", &BoxCollider2D::IsTrigger, &BoxCollider2D::SetTrigger);
}

ColliderShape BoxCollider2D::Shape() const {
    return {ColliderShape::Kind::kBox, size_, 0.0f};
}

}  // namespace sb
