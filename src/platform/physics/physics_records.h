#pragma once

// Private to the physics world: its side of each body and collider component.

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include <cstdint>
#include <vector>

#include "platform/core/object_watcher.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_pose.h"
#include "platform/physics/rigidbody_2d.h"

namespace sb {

class BodySync;
struct ColliderRecord;
struct WatchedObject;

/// The world's side of a Rigidbody2D.
struct BodyRecord {
    Rigidbody2D* component = nullptr;
    b2Body* body = nullptr;
    BodySync* sync = nullptr;
    WatchedObject* watch = nullptr;
    size_t slot = 0;              // place in the world's body list: entry order
    int editedSlot = -1;          // place in the list of bodies to sync, or -1
    bool poseEdited = false;      // its object was moved in code since the last step
    bool settingsEdited = false;  // a setting changed since the last step
    std::vector<ColliderRecord*> colliders;
    // What the body was last synced with, to notice edits made in code.
    PhysicsPose pose;
    float angle = 0.0f;  // radians, as Box2D last had it
    Vector2 velocity;
    float angularVelocity = 0.0f;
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
    bool restoreVelocity = false;
    b2Vec2 velocityBeforeMove{0.0f, 0.0f};
};

/// The world's side of a Collider2D.
struct ColliderRecord {
    Collider2D* component = nullptr;
    BodySync* sync = nullptr;
    WatchedObject* watch = nullptr;
    uint32_t id = 0;               // entry order: queries and delivery sort by it
    size_t slot = 0;               // place in the world's collider list
    int editedSlot = -1;           // place in the list of colliders to sync, or -1
    BodyRecord* owner = nullptr;   // the body it is attached to, or null when static
    bool onBodyObject = false;     // attached, and on the body's own object
    b2Body* staticBody = nullptr;  // its own body when static
    b2Fixture* fixture = nullptr;
    bool leaving = false;
    // What the fixture was built from.
    ColliderShape shape;
    Vector2 offset;
    bool trigger = false;
    int layer = 0;
    PhysicsPose pose;  // static: the object's world pose; attached: its pose in the owner's frame
};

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
