#pragma once

#include "platform/physics/collider_2d.h"

namespace sb {

/// A disc of `radius` (world units) centred on the object plus `offset`.
class CircleCollider2D : public Collider2D {
  public:
    float radius = 0.5f;

    ColliderShape Shape() const override;
};

}  // namespace sb
