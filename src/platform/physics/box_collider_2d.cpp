#include "platform/physics/box_collider_2d.h"

#include "platform/scene/type_builder.h"

namespace sb {

SB_REGISTER_COMPONENT(BoxCollider2D) {
    type.Field(SB_FIELD(size))
        .Field<Vector2>("offset", &BoxCollider2D::offset)
        .Field<bool>("isTrigger", &BoxCollider2D::isTrigger);
}

ColliderShape BoxCollider2D::Shape() const {
    return {ColliderShape::Kind::kBox, size, 0.0f};
}

}  // namespace sb
