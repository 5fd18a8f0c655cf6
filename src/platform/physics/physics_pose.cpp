/*
 * Reads 2D poses out of the transform hierarchy, either in world space or relative to an ancestor.
 * The relative form climbs the parent chain and uses local values only.
 */
#include "platform/physics/physics_pose.h"

#include "platform/core/scene_object.h"

namespace sb {

PhysicsPose PhysicsPose::OfObject(const SceneObject& object) {
    return OfTransform(object.GetTransform());
}

PhysicsPose PhysicsPose::OfTransform(const Transform& t) {
    // Most bodies and tiles sit at the root, where world and local values are the same.
    if (!t.Parent()) return {t.LocalPosition().XY(), t.LocalRotation()};
    return {t.Position().XY(), t.Rotation()};
}

PhysicsPose PhysicsPose::InAncestor(const SceneObject& object, const SceneObject& owner) {
    PhysicsPose pose;
    const Transform* ownerTransform = &owner.GetTransform();
    // Each level applies scale, then rotation, then translation, from the object upwards. Angles
    // are simply summed and not wrapped, so 270 and 180 give 450.
    for (const Transform* t = &object.GetTransform(); t && t != ownerTransform; t = t->Parent()) {
        const Vector3 scale = t->LocalScale();
        pose.position =
            Rotate({pose.position.x * scale.x, pose.position.y * scale.y}, t->LocalRotation()) +
            t->LocalPosition().XY();
        pose.degrees += t->LocalRotation();
    }
    const Vector3 ownerScale = owner.GetTransform().LocalScale();
    // The owner contributes its scale but not its position or rotation: a child at local (1, 0)
    // under an owner scaled by 2 sits at (2, 0).
    pose.position = {pose.position.x * ownerScale.x, pose.position.y * ownerScale.y};
    return pose;
}

}  // namespace sb
