#pragma once

#include "platform/core/math.h"

namespace sb {

class Collider2D;
class Rigidbody2D;
class SceneObject;

/// The first collider along a ray (PhysicsWorld::Raycast). Reads false when nothing was hit.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    /// The collider's own object.
    SceneObject* object = nullptr;
    /// The collider's rigid body, or null for a static collider.
    Rigidbody2D* rigidbody = nullptr;
    Vector2 point;
    /// The surface normal where the ray enters; the reverse ray direction when the ray starts
    /// inside the collider.
    Vector2 normal;
    /// Distance from the ray's origin, and that distance as a fraction of the ray's length.
    float distance = 0.0f;
    float fraction = 0.0f;

    explicit operator bool() const { return collider != nullptr; }
};

}  // namespace sb
