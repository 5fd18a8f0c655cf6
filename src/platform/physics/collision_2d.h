#pragma once

#include "platform/core/math.h"

namespace sb {

class Collider2D;
class Rigidbody2D;
class SceneObject;

/// What a component learns when one of its object's solid colliders starts touching another
/// (Component::OnCollisionEnter2D). The pointers are never null while the callback runs and
/// must not be kept past it.
struct Collision2D {
    /// The other collider and the object it sits on.
    Collider2D* collider = nullptr;
    SceneObject* object = nullptr;
    /// The other collider's rigid body (null for a static collider), and the object that
    /// carries it; for a static collider bodyObject is the collider's own object. A collider
    /// on a child of a moving object reports the parent here, so messages meant for the whole
    /// body (damage) go to bodyObject.
    Rigidbody2D* rigidbody = nullptr;
    SceneObject* bodyObject = nullptr;
    /// The receiving side's own collider.
    Collider2D* otherCollider = nullptr;
    /// The first touching point in world units, and the contact normal pointing from the
    /// other collider toward the receiver.
    Vector2 point;
    Vector2 normal;
    /// The other body's velocity minus the receiver's at the moment contact began.
    Vector2 relativeVelocity;
};

}  // namespace sb
