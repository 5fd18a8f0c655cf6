#include "platform/physics/circle_collider_2d.h"

#include "platform/scene/type_builder.h"

namespace sb {

SB_REGISTER_COMPONENT(CircleCollider2D) {
    type.Field(SB_FIELD(radius))
        .Field<Vector2>("offset", &CircleCollider2D::offset)
        .Field<bool>("isTrigger", &CircleCollider2D::isTrigger);
}

ColliderShape CircleCollider2D::Shape() const {
    return {ColliderShape::Kind::kCircle, {}, radius};
}

}  // namespace sb
