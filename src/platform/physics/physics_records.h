#pragma once

// Private to the physics world: its side of each body and collider component.

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include <cstdint>
#include <vector>

#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_pose.h"
#include "platform/physics/rigidbody_2d.h"

namespace sb {

struct ColliderRecord;

/// The world's side of a Rigidbody2D.
struct BodyRecord {
    Rigidbody2D* component = nullptr;
    b2Body* body = nullptr;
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
    uint32_t id = 0;               // entry order: queries and delivery sort by it
    BodyRecord* owner = nullptr;   // the body it is attached to, or null when static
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

inline ColliderRecord* RecordOf(b2Fixture* fixture) {
    return reinterpret_cast<ColliderRecord*>(fixture->GetUserData().pointer);
}

}  // namespace sb
