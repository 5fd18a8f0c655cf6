#include "platform/physics/body_sync.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>

#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/physics/box2d_math.h"
#include "platform/physics/contact_manager.h"
#include "platform/physics/physics_queries.h"

namespace sb {

namespace {

constexpr float kFriction = 0.4f;
constexpr float kMinHalfExtent = 0.0025f;
constexpr float kMinMass = 0.0001f;

/// Half of a size from a collider's fields, at least Box2D's smallest workable extent.
float HalfExtent(float size) {
    return IsFinite(size) ? std::max(std::abs(size) * 0.5f, kMinHalfExtent) : kMinHalfExtent;
}

int LayerOf(const SceneObject& object) {
    return object.layer >= 0 && object.layer < Layers::kCount ? object.layer : 0;
}

b2BodyType ToB2(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::kKinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::kStatic:
            return b2_staticBody;
        default:
            return b2_dynamicBody;
    }
}

}  // namespace

BodyRecord* BodySync::FindHome(const Collider2D& collider) {
    for (const SceneObject* o = &collider.GetObject(); o; o = o->Parent()) {
        for (Rigidbody2D* rb : o->GetComponents<Rigidbody2D>()) {
            if (rb->IsAlive() && rb->record_) return rb->record_;
        }
    }
    return nullptr;
}

void BodySync::AttachFixture(ColliderRecord& r) {
    Collider2D& c = *r.component;
    const SceneObject& object = c.GetObject();
    r.owner = FindHome(c);
    r.shape = c.Shape();
    r.offset = c.offset;
    r.trigger = c.isTrigger;
    r.layer = LayerOf(object);
    b2Body* body = nullptr;
    if (r.owner) {
        const SceneObject& ownerObject = r.owner->component->GetObject();
        r.pose =
            &ownerObject == &object ? PhysicsPose{} : PhysicsPose::InAncestor(object, ownerObject);
        if (!r.pose.IsFinite()) r.pose = PhysicsPose{};
        body = r.owner->body;
        r.owner->colliders.push_back(&r);
    } else {
        r.pose = PhysicsPose::OfObject(object);
        if (!r.pose.IsFinite()) r.pose = PhysicsPose{};
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = ToB2(r.pose.position);
        def.angle = r.pose.degrees * kDegreesToRadians;
        r.staticBody = world_.CreateBody(&def);
        body = r.staticBody;
    }
    const PhysicsPose local = r.owner ? r.pose : PhysicsPose{};
    b2FixtureDef def;
    def.isSensor = r.trigger;
    def.density = 1.0f;
    def.friction = kFriction;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&r);
    const Vector2 centre =
        local.position + Rotate(IsFinite(r.offset) ? r.offset : Vector2{}, local.degrees);
    b2PolygonShape box;
    b2CircleShape circle;
    if (r.shape.kind == ColliderShape::Kind::kCircle) {
        circle.m_p = ToB2(centre);
        circle.m_radius = HalfExtent(r.shape.radius * 2.0f);
        def.shape = &circle;
    } else {
        box.SetAsBox(HalfExtent(r.shape.size.x), HalfExtent(r.shape.size.y), ToB2(centre),
                     local.degrees * kDegreesToRadians);
        def.shape = &box;
    }
    r.fixture = body->CreateFixture(&def);
    if (r.owner) UpdateMass(*r.owner);
    WakeAround(*r.fixture);
}

/// Sleeping bodies_ skip contact updates, so a collider that appears, moves or changes its
/// filter wakes the bodies_ it may now touch.
void BodySync::WakeAround(b2Fixture& fixture) {
    queries_.ForEachInBox(fixture.GetAABB(0), [](const ColliderRecord& near) {
        b2Body* body = near.fixture ? near.fixture->GetBody() : nullptr;
        if (body && body->GetType() == b2_dynamicBody) body->SetAwake(true);
    });
}

/// Refiltered fixtures only pair up again once Box2D looks for new contacts, which it
/// does at the next step after a body is placed anew.
void BodySync::Refilter(b2Fixture& fixture) {
    fixture.Refilter();
    b2Body* body = fixture.GetBody();
    body->SetTransform(body->GetPosition(), body->GetAngle());
    WakeAround(fixture);
}

/// Box2D reports the contacts this ends to the current sink.
void BodySync::DetachFixture(ColliderRecord& r) {
    if (r.owner) {
        r.owner->body->DestroyFixture(r.fixture);
        std::erase(r.owner->colliders, &r);
        UpdateMass(*r.owner);
        r.owner = nullptr;
    } else if (r.staticBody) {
        world_.DestroyBody(r.staticBody);
        r.staticBody = nullptr;
    }
    r.fixture = nullptr;
}

void BodySync::Rebuild(ColliderRecord& r) {
    DetachFixture(r);
    AttachFixture(r);
}

void BodySync::UpdateMass(BodyRecord& b) {
    if (b.body->GetType() != b2_dynamicBody) return;
    b.body->ResetMassData();
    b2MassData data;
    b.body->GetMassData(&data);
    const float mass = IsFinite(b.component->mass) ? std::max(b.component->mass, kMinMass) : 1.0f;
    if (data.mass > 0.0f) {
        data.I *= mass / data.mass;
    } else {
        data.center.SetZero();
        data.I = mass * 0.125f;
    }
    // Shapes too large for a float give no usable inertia (Box2D needs a positive one about
    // the centre of mass); the body then turns as a small disc at its origin.
    const float central = data.I - mass * b2Dot(data.center, data.center);
    if (!(std::isfinite(central) && central > 0.0f) || !IsFinite(FromB2(data.center))) {
        data.center.SetZero();
        data.I = mass * 0.125f;
    }
    data.mass = mass;
    b.body->SetMassData(&data);
    b.mass = b.component->mass;
}

void BodySync::AddCollider(Collider2D& c) {
    if (c.record_) return;
    auto owned = std::make_unique<ColliderRecord>();
    ColliderRecord& r = *owned;
    r.component = &c;
    r.id = nextId_++;
    colliders_.push_back(std::move(owned));
    c.record_ = &r;
    AttachFixture(r);
}

void BodySync::RemoveCollider(Collider2D& c) {
    ColliderRecord* r = c.record_;
    if (!r) return;
    std::vector<ContactEvent> exits;
    {
        ContactManager::Redirect redirect(contacts_, exits);
        DetachFixture(*r);
    }
    contacts_.StrikeOut(r);
    auto it = std::find_if(colliders_.begin(), colliders_.end(),
                           [r](const auto& p) { return p.get() == r; });
    std::unique_ptr<ColliderRecord> keep = std::move(*it);
    colliders_.erase(it);
    c.record_ = nullptr;
    keep->leaving = true;
    contacts_.DeliverNow(exits);
}

void BodySync::AddBody(Rigidbody2D& rb) {
    if (rb.record_) return;
    auto owned = std::make_unique<BodyRecord>();
    BodyRecord& b = *owned;
    b.component = &rb;
    b.pose = PhysicsPose::OfObject(rb.GetObject());
    MakeStartFinite(b);
    b2BodyDef def;
    def.type = ToB2(rb.bodyType);
    def.position = ToB2(b.pose.position);
    def.angle = b.pose.degrees * kDegreesToRadians;
    def.linearVelocity = ToB2(rb.velocity);
    def.angularVelocity = rb.angularVelocity * kDegreesToRadians;
    def.linearDamping = IsFinite(rb.linearDrag) ? std::max(rb.linearDrag, 0.0f) : 0.0f;
    def.angularDamping = IsFinite(rb.angularDrag) ? std::max(rb.angularDrag, 0.0f) : 0.0f;
    def.fixedRotation = rb.fixedRotation;
    def.bullet = rb.continuousCollision;
    b.body = world_.CreateBody(&def);
    b.angle = def.angle;
    RememberSettings(b);
    b.velocity = rb.velocity;
    b.angularVelocity = rb.angularVelocity;
    bodies_.push_back(std::move(owned));
    rb.record_ = &b;
    AdoptColliders(b);
    UpdateMass(b);
}

/// Box2D stops the program on a body made with values that are not finite (an object placed
/// by code where its parents' positions add up beyond a float), so those start at zero, with a
/// warning naming the object and the value; later edits are checked as they come.
void BodySync::MakeStartFinite(BodyRecord& b) {
    Rigidbody2D& rb = *b.component;
    const auto warn = [&](const char* what) {
        Log::Warning("Rigidbody2D on '" + rb.GetObject().name + "': its " + what +
                     " is not a finite number; it starts at zero");
    };
    if (!b.pose.IsFinite()) {
        warn("position or rotation");
        b.pose = {};
    }
    if (!IsFinite(rb.velocity)) {
        warn("velocity");
        rb.velocity = {};
    }
    if (!IsFinite(rb.angularVelocity)) {
        warn("angular velocity");
        rb.angularVelocity = 0.0f;
    }
}

void BodySync::RememberSettings(BodyRecord& b) {
    const Rigidbody2D& rb = *b.component;
    b.type = rb.bodyType;
    b.mass = rb.mass;
    b.linearDrag = rb.linearDrag;
    b.angularDrag = rb.angularDrag;
    b.fixedRotation = rb.fixedRotation;
    b.continuous = rb.continuousCollision;
}

/// Colliders below a new body that were static or on a body further up now move with it.
void BodySync::AdoptColliders(BodyRecord& b) {
    for (Collider2D* c : b.component->GetObject().GetComponentsInChildren<Collider2D>(true)) {
        if (c->record_ && c->IsAlive() && FindHome(*c) == &b) Rebuild(*c->record_);
    }
}

void BodySync::RemoveBody(Rigidbody2D& rb) {
    BodyRecord* b = rb.record_;
    if (!b) return;
    std::vector<ContactEvent> exits;
    const std::vector<ColliderRecord*> attached = b->colliders;
    {
        ContactManager::Redirect redirect(contacts_, exits);
        for (ColliderRecord* r : attached) DetachFixture(*r);
        world_.DestroyBody(b->body);
    }
    auto it =
        std::find_if(bodies_.begin(), bodies_.end(), [b](const auto& p) { return p.get() == b; });
    std::unique_ptr<BodyRecord> keep = std::move(*it);
    bodies_.erase(it);
    rb.record_ = nullptr;
    // Its colliders stay in the world, on the next body up or static.
    for (ColliderRecord* r : attached) AttachFixture(*r);
    contacts_.DeliverNow(exits);
}

// --- the step ----------------------------------------------------------------------------

void BodySync::SyncColliders() {
    // A rebuild may not add or remove records, so plain iteration is safe.
    for (const auto& owned : colliders_) SyncCollider(*owned);
}

void BodySync::SyncCollider(ColliderRecord& r) {
    const Collider2D& c = *r.component;
    const SceneObject& object = c.GetObject();
    if (c.isTrigger != r.trigger || !SameBits(c.offset, r.offset) ||
        !SameBits(c.Shape(), r.shape)) {
        Rebuild(r);
        return;
    }
    const int layer = LayerOf(object);
    if (layer != r.layer) {
        r.layer = layer;
        Refilter(*r.fixture);
    }
    if (!r.owner) {
        const PhysicsPose pose = PhysicsPose::OfObject(object);
        if (pose == r.pose || !pose.IsFinite()) return;
        r.pose = pose;
        r.staticBody->SetTransform(ToB2(pose.position), pose.degrees * kDegreesToRadians);
        WakeAround(*r.fixture);
        return;
    }
    const SceneObject& ownerObject = r.owner->component->GetObject();
    if (&ownerObject != &object && PhysicsPose::InAncestor(object, ownerObject) != r.pose)
        Rebuild(r);
}

void BodySync::SyncBodies(float dt) {
    for (const auto& owned : bodies_) SyncBody(*owned, dt);
}

void BodySync::SyncBody(BodyRecord& b, float dt) {
    Rigidbody2D& rb = *b.component;
    b2Body& body = *b.body;
    SyncSettings(b);
    const PhysicsPose pose = PhysicsPose::OfObject(rb.GetObject());
    if (pose != b.pose && pose.IsFinite()) {
        b.pose = pose;
        b.angle = pose.degrees * kDegreesToRadians;
        body.SetTransform(ToB2(pose.position), b.angle);
        body.SetAwake(true);
    }
    if (!IsFinite(rb.velocity)) rb.velocity = b.velocity;
    if (!IsFinite(rb.angularVelocity)) rb.angularVelocity = b.angularVelocity;
    if (rb.velocity != b.velocity) {
        body.SetLinearVelocity(ToB2(rb.velocity));
        b.velocity = rb.velocity;
        body.SetAwake(true);
    }
    if (rb.fixedRotation) rb.angularVelocity = 0.0f;  // Box2D would still turn it
    if (rb.angularVelocity != b.angularVelocity) {
        body.SetAngularVelocity(rb.angularVelocity * kDegreesToRadians);
        b.angularVelocity = rb.angularVelocity;
        body.SetAwake(true);
    }
    if (b.moving) StartMove(b, dt);
    if (b.force.x != 0.0f || b.force.y != 0.0f) {
        body.ApplyForceToCenter(b.force, true);
        b.force.SetZero();
    }
}

void BodySync::SyncSettings(BodyRecord& b) {
    const Rigidbody2D& rb = *b.component;
    b2Body& body = *b.body;
    if (rb.bodyType != b.type) body.SetType(ToB2(rb.bodyType));
    if (rb.linearDrag != b.linearDrag && IsFinite(rb.linearDrag))
        body.SetLinearDamping(std::max(rb.linearDrag, 0.0f));
    if (rb.angularDrag != b.angularDrag && IsFinite(rb.angularDrag))
        body.SetAngularDamping(std::max(rb.angularDrag, 0.0f));
    if (rb.fixedRotation != b.fixedRotation) body.SetFixedRotation(rb.fixedRotation);
    if (rb.continuousCollision != b.continuous) body.SetBullet(rb.continuousCollision);
    const bool massChanged = rb.mass != b.mass || rb.bodyType != b.type;
    RememberSettings(b);
    if (massChanged) UpdateMass(b);
}

/// MovePosition: the velocity that reaches the target in this step (through the drag),
/// with the body's own velocity given back after the step.
void BodySync::StartMove(BodyRecord& b, float dt) {
    b.moving = false;
    b2Body& body = *b.body;
    if (body.GetType() == b2_staticBody) {
        body.SetTransform(ToB2(b.moveTarget), body.GetAngle());
        WritePose(b);
        return;
    }
    const float drag = body.GetType() == b2_dynamicBody ? body.GetLinearDamping() : 0.0f;
    const b2Vec2 delta = ToB2(b.moveTarget) - body.GetPosition();
    b.velocityBeforeMove = body.GetLinearVelocity();
    b.restoreVelocity = true;
    body.SetLinearVelocity((1.0f / dt) * (1.0f + dt * drag) * delta);
    body.SetAwake(true);
}

void BodySync::WriteBack() {
    for (const auto& owned : bodies_) {
        BodyRecord& b = *owned;
        const bool stillMoving = b.body->IsAwake() || b.velocity != Vector2{} || b.restoreVelocity;
        if (b.body->GetType() == b2_staticBody || !stillMoving) continue;
        if (b.restoreVelocity) {
            b.body->SetLinearVelocity(b.velocityBeforeMove);
            b.restoreVelocity = false;
        }
        WritePose(b);
        Rigidbody2D& rb = *b.component;
        rb.velocity = FromB2(b.body->GetLinearVelocity());
        rb.angularVelocity = b.body->GetAngularVelocity() * kRadiansToDegrees;
        b.velocity = rb.velocity;
        b.angularVelocity = rb.angularVelocity;
    }
}

/// Copies the body's pose to its Transform, and remembers the Transform's own reading of
/// it (parents may round it) so that only later edits in code count as moves.
void BodySync::WritePose(BodyRecord& b) {
    Transform& t = b.component->GetObject().GetTransform();
    const bool root = t.Parent() == nullptr;
    const b2Vec2 p = b.body->GetPosition();
    if (p.x != b.pose.position.x || p.y != b.pose.position.y) {
        const Vector3 position{p.x, p.y, t.LocalPosition().z};
        if (root) {
            t.SetLocalPosition(position);
        } else {
            t.SetPosition(Vector3{p.x, p.y, t.Position().z});
        }
    }
    const float angle = b.body->GetAngle();
    if (angle != b.angle) {
        if (root) {
            t.SetLocalRotation(angle * kRadiansToDegrees);
        } else {
            t.SetRotation(angle * kRadiansToDegrees);
        }
    }
    b.angle = angle;
    b.pose = PhysicsPose::OfObject(b.component->GetObject());
}

}  // namespace sb
