/*
 * Exposes the circle's fields through their setters, so that writing a field marks the collider
 * edited, and describes its geometry by radius alone.
 */
#include "platform/physics/circle_collider_2d.h"

#include "platform/scene/type_builder.h"

namespace sb {

SB_REGISTER_COMPONENT(CircleCollider2D) {
    type.Field("radius", &CircleCollider2D::Radius, &CircleCollider2D::SetRadius)
        .Field("offset", &CircleCollider2D::Offset, &CircleCollider2D::SetOffset)
        .Field("isTrigger", &CircleCollider2D::IsTrigger, &CircleCollider2D::SetTrigger);
}

ColliderShape CircleCollider2D::Shape() const {
    return {ColliderShape::Kind::kCircle, {}, radius_};
}

}  // namespace sb
