#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/bounds_2d.h"

namespace sb {

class Rigidbody2D;
struct ColliderRecord;

/// The geometry a collider gives the physics world, in the collider's own frame (before its
/// offset and its object's pose are applied).
struct ColliderShape {
    enum class Kind { kBox, kCircle };
    Kind kind = Kind::kBox;
    Vector2 size{1.0f, 1.0f};
    float radius = 0.5f;
    constexpr bool operator==(const ColliderShape&) const = default;
};

/// Base of the 2D colliders. A collider takes part in physics while it is enabled on an active
/// object: it belongs to the nearest Rigidbody2D on its object or a parent, or is static when
/// there is none. Sizes and offsets are world units; the object's scale does not change them.
/// Its layer is its object's layer. Edits take effect at the next physics step; they go through
/// the setters, so that the world resyncs only the colliders that were edited or moved.
class Collider2D : public Component {
  public:
    /// Shape centre relative to the object, in the object's rotated frame.
    Vector2 Offset() const { return offset_; }
    void SetOffset(Vector2 offset) { Edit(offset_, offset); }
    /// A trigger reports entry and exit (OnTriggerEnter2D / OnTriggerExit2D) and blocks
    /// nothing; a solid collider blocks and reports OnCollisionEnter2D.
    bool IsTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger) { Edit(isTrigger_, trigger); }

    virtual ColliderShape Shape() const = 0;

    /// The rigid body this collider moves with, or null when static or out of the world.
    Rigidbody2D* AttachedRigidbody() const;
    bool IsInWorld() const { return record_ != nullptr; }
    /// World bounding box as of the last physics step (empty when out of the world).
    Bounds2D Bounds() const;
    bool OverlapPoint(Vector2 point) const;

    void OnEnable() override;
    void OnDisable() override;

  protected:
    /// Called by every setter: the world rebuilds the collider at the next step.
    template <class T>
    void Edit(T& field, T value) {
        field = value;
        Edited();
    }
    void Edited();

  private:
    friend class PhysicsWorld;
    friend class BodySync;
    ColliderRecord* record_ = nullptr;
    Vector2 offset_;
    bool isTrigger_ = false;
};

}  // namespace sb
