/*
 * Links a collider to the physics world: enabling and disabling join and leave it, edits are
 * queued through the record, and queries are passed on. Without a record an edit only changes the
 * field.
 */
#include "platform/physics/collider_2d.h"

#include "platform/core/engine.h"
#include "platform/core/service_membership.h"
#include "platform/physics/body_sync.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody_2d.h"

namespace sb {

void Collider2D::OnEnable() {
    JoinService<PhysicsWorld>(*this);
}

void Collider2D::OnDisable() {
    LeaveService<PhysicsWorld>(*this);
}

void Collider2D::Edited() {
    if (record_) record_->sync->MarkEdited(*record_);
}

Rigidbody2D* Collider2D::AttachedRigidbody() const {
    if (!record_) return nullptr;
    // The nearest body in the world wins: a body out of the world on this object is passed over
    // for one on a parent.
    for (const SceneObject* o = &GetObject(); o; o = o->Parent()) {
        for (Rigidbody2D* rb : o->GetComponents<Rigidbody2D>()) {
            if (rb->IsInWorld()) return rb;
        }
    }
    return nullptr;
}

Bounds2D Collider2D::Bounds() const {
    auto* world = GetEngine().FindService<PhysicsWorld>();
    return world ? world->BoundsOf(*this) : Bounds2D{{0.0f, 0.0f}, {-1.0f, -1.0f}};
}

bool Collider2D::OverlapPoint(Vector2 point) const {
    auto* world = GetEngine().FindService<PhysicsWorld>();
    return world && world->OverlapPoint(*this, point);
}

}  // namespace sb
