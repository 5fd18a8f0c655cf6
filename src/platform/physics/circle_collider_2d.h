#pragma once

#include "platform/physics/collider_2d.h"

namespace sb {

/// A disc of `radius` (world units) centred on the object plus `offset`.
class CircleCollider2D : public Collider2D {
  public:
    float Radius() const { return radius_; }
    void SetRadius(float radius) { Edit(radius_, radius); }

    ColliderShape Shape() const override;

  private:
    float radius_ = 0.5f;
};

}  // namespace sb
