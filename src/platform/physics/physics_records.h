#pragma once

// Private to the physics world: its side of each body and collider component.

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/object_watcher.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_pose.h"
#include "platform/physics/rigidbody_2d.h"

namespace sb {

/// Past this many records a walk over them no longer fits a core's cache: it then asks for each
/// record's data a few records ahead.
inline constexpr std::size_t kCacheCrowd = 256;

class BodySync;
struct ColliderRecord;

/// Every collider's density; a body's mass is then spread over its colliders by their area.
constexpr float kColliderDensity = 1.0f;
struct WatchedObject;

struct ApartTrigger;

/// The world's side of a Rigidbody2D. What the write-back reads of every moving body at every
/// step comes first, so that it shares as few cache lines as it can.
struct BodyRecord {
    b2Body* body = nullptr;
    Transform* transform = nullptr;  // its object's, read by every write-back
    Rigidbody2D* component = nullptr;
    ApartTrigger* apartTriggers = nullptr;  // its first kept-apart trigger, or null
    // What the body was last synced with, to notice edits made in code.
    PhysicsPose pose;
    float angle = 0.0f;  // radians, as Box2D last had it
    Vector2 velocity;
    float angularVelocity = 0.0f;
    // Whether its pose writes go untold (BodySync::MovesUnheard), once known, and the
    // subtree's count of watch changes it was worked out at.
    uint32_t unheardWatchChanges = 0;
    bool movesUnheard = false;
    bool unheardKnown = false;
    bool restoreVelocity = false;
    b2Vec2 velocityBeforeMove{0.0f, 0.0f};
    BodySync* sync = nullptr;
    WatchedObject* watch = nullptr;
    size_t slot = 0;              // place in the world's body list: entry order
    int editedSlot = -1;          // place in the list of bodies to sync, or -1
    bool poseEdited = false;      // its object was moved in code since the last step
    bool settingsEdited = false;  // a setting changed since the last step
    std::vector<ColliderRecord*> colliders;
    RigidbodyType2D type = RigidbodyType2D::kDynamic;
    float mass = 1.0f;
    float linearDrag = 0.0f;
    float angularDrag = 0.0f;
    bool fixedRotation = false;
    bool continuous = false;
    // Requests for the next step.
    bool moving = false;
    Vector2 moveTarget;
    b2Vec2 force{0.0f, 0.0f};
};

/// A trigger kept out of Box2D's world (see TriggerTree): the shape its fixture would have, in
/// its body's frame (or placed at `staticPose` when it has no body), and its place in the tree.
/// What the refit after every step reads comes first; a polygon's room last.
struct ApartTrigger {
    b2Transform fitted;  // the pose its box was last fitted to
    b2AABB tight;        // its box at that pose
    b2AABB box;          // as a fixture's: its sweep over the last step, or where code put it
    b2AABB fat;          // the tree's box for it, round `box`
    ApartTrigger* next = nullptr;  // the next kept-apart trigger on the same body
    int proxy = -1;
    bool isCircle = true;
    b2CircleShape circle;
    b2Transform staticPose;
    b2PolygonShape polygon;

    const b2Shape& Shape() const {
        return isCircle ? static_cast<const b2Shape&>(circle)
                        : static_cast<const b2Shape&>(polygon);
    }
};

/// The world's side of a Collider2D.
struct ColliderRecord {
    Collider2D* component = nullptr;
    BodySync* sync = nullptr;
    WatchedObject* watch = nullptr;
    uint32_t id = 0;                      // entry order: queries and delivery sort by it
    size_t slot = 0;                      // place in the world's collider list
    int editedSlot = -1;                  // place in the list of colliders to sync, or -1
    BodyRecord* owner = nullptr;          // the body it is attached to, or null when static
    bool onBodyObject = false;            // attached, and on the body's own object
    b2Body* staticBody = nullptr;         // its own body when static
    b2Fixture* fixture = nullptr;         // in Box2D's world, or
    std::unique_ptr<ApartTrigger> apart;  // a trigger kept out of it
    int layerSlot = -1;                   // place in the trigger tree's list of its layer
    int apartTouches = 0;                 // touching pairs with kept-apart triggers
    int rayProxy = -1;                    // place in its layer's tree of bodiless colliders
    bool leaving = false;
    // What the fixture was built from.
    ColliderShape shape;
    Vector2 offset;
    bool trigger = false;
    int layer = 0;
    PhysicsPose pose;  // static: the object's world pose; attached: its pose in the owner's frame

    bool InWorld() const { return fixture || apart; }
    /// The Box2D body it moves with; null for a kept-apart trigger without one.
    b2Body* Body() const;
    const b2Shape& Shape() const { return fixture ? *fixture->GetShape() : apart->Shape(); }
    const b2Transform& Transform() const;
    bool TestPoint(b2Vec2 point) const { return Shape().TestPoint(Transform(), point); }
    bool RayCast(b2RayCastOutput* output, const b2RayCastInput& input) const {
        return Shape().RayCast(output, input, Transform(), 0);
    }
    /// Its box as Box2D's fixtures keep it: covering its move over the last step.
    const b2AABB& Aabb() const { return fixture ? fixture->GetAABB(0) : apart->box; }
};

inline b2Body* ColliderRecord::Body() const {
    if (fixture) return fixture->GetBody();
    return owner ? owner->body : nullptr;
}

inline const b2Transform& ColliderRecord::Transform() const {
    const b2Body* body = Body();
    return body ? body->GetTransform() : apart->staticPose;
}

/// The world's watch on an object that carries bodies or colliders: it hears the object's pose
/// and layer change, and marks the records that depend on them for the next step.
struct WatchedObject final : ObjectWatcher {
    WatchedObject(BodySync& owner, SceneObject& watched) : sync(owner), object(watched) {}
    void PoseChanged(SceneObject& changed) override;
    void LayerChanged(SceneObject& changed) override;

    BodySync& sync;
    SceneObject& object;
    std::vector<ColliderRecord*> colliders;
    std::vector<BodyRecord*> bodies;
};

inline ColliderRecord* RecordOf(b2Fixture* fixture) {
    return reinterpret_cast<ColliderRecord*>(fixture->GetUserData().pointer);
}

}  // namespace sb
