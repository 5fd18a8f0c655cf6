#pragma once

#include <cmath>

#include "platform/core/math.h"

namespace sb {

class SceneObject;
class Transform;

/// Where a body or collider sits, as the physics world last synced it: a position and a
/// rotation in degrees.
struct PhysicsPose {
    Vector2 position;
    float degrees = 0.0f;
    bool operator==(const PhysicsPose&) const = default;
    bool IsFinite() const {
        return std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(degrees);
    }

    /// The object's world pose.
    static PhysicsPose OfObject(const SceneObject& object);
    static PhysicsPose OfTransform(const Transform& t);
    /// The pose of `object` in the frame of its ancestor `owner`, composed from the local values
    /// in between so that it stays bit-identical while they do (however the owner moves).
    static PhysicsPose InAncestor(const SceneObject& object, const SceneObject& owner);
};

}  // namespace sb
