#pragma once

#include "platform/physics/collider_2d.h"

namespace sb {

/// A rectangle of `size` (world units) centred on the object plus `offset`, turning with the
/// object.
class BoxCollider2D : public Collider2D {
  public:
    Vector2 size{1.0f, 1.0f};

    ColliderShape Shape() const override;
};

}  // namespace sb
