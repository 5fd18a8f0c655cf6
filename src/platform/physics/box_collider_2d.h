#pragma once

#include "platform/physics/collider_2d.h"

namespace sb {

/// A rectangle of `size` (world units) centred on the object plus `offset`, turning with the
/// object.
class BoxCollider2D : public Collider2D {
  public:
    Vector2 Size() const { return size_; }
    void SetSize(Vector2 size) { Edit(size_, size); }

    ColliderShape Shape() const override;

  private:
    Vector2 size_{1.0f, 1.0f};
};

}  // namespace sb
