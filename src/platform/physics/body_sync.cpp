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
#include "platform/physics/static_ray_trees.h"
#include "platform/physics/trigger_tree.h"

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
    const int layer = object.Layer();
    return layer >= 0 && layer < Layers::kCount ? layer : 0;
}

/// The mass data a dynamic body's colliders give it, worked out as Box2D's own reset does from
/// its fixtures (newest first), every collider with the same density; a kept-apart trigger
/// weighs what its fixture would, where that fixture would be in the walk.
b2MassData MassFromColliders(const BodyRecord& b) {
    float mass = 0.0f;
    float inertia = 0.0f;
    b2Vec2 centre = b2Vec2_zero;
    for (auto it = b.colliders.rbegin(); it != b.colliders.rend(); ++it) {
        b2MassData part;
        (*it)->Shape().ComputeMass(&part, kColliderDensity);
        mass += part.mass;
        centre += part.mass * part.center;
        inertia += part.I;
    }
    if (mass > 0.0f) centre *= 1.0f / mass;
    if (inertia > 0.0f && !b.body->IsFixedRotation()) {
        inertia -= mass * b2Dot(centre, centre);
    } else {
        inertia = 0.0f;
    }
    b2MassData data;
    data.mass = mass;
    data.center = centre;
    data.I = inertia + mass * b2Dot(centre, centre);
    return data;
}

/// The collider's layer where the contact filter reads it, beside the fixture Box2D hands it
/// (ContactManager::ShouldCollide); the other filter fields are not used.
b2Filter LayerFilter(int layer) {
    b2Filter filter;
    filter.categoryBits = static_cast<uint16>(layer);
    return filter;
}

// Where in a b2Body its type, flags, pose and velocities end, and its force: what the
// write-back and the sync read of it.
constexpr size_t kBox2dBodyMotionEnd = 76;
constexpr size_t kBox2dBodyForceEnd = 88;
// What a kept-apart trigger's refit reads: its boxes, its place in the tree and a circle's shape.
constexpr size_t kApartTriggerRefitBytes = 104;

/// Asks for every cache line the bytes from `at` on lie in.
void PrefetchSpan(const void* at, size_t bytes) {
    const auto first = reinterpret_cast<uintptr_t>(at) & ~uintptr_t{63};
    const auto end = reinterpret_cast<uintptr_t>(at) + bytes;
    for (uintptr_t line = first; line < end; line += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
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
        for (const auto& c : o->Components()) {
            const Rigidbody2D* rb = SceneObject::As<Rigidbody2D>(c.get());
            if (rb && rb->IsAlive() && rb->record_) return rb->record_;
        }
    }
    return nullptr;
}

void BodySync::AttachFixture(ColliderRecord& r) {
    Collider2D& c = *r.component;
    Reconsider(c.GetObject());
    const SceneObject& object = c.GetObject();
    r.owner = FindHome(c);
    r.shape = c.Shape();
    r.offset = c.Offset();
    r.trigger = c.IsTrigger();
    r.layer = LayerOf(object);
    // A trigger on a layer that meets only a few others stays out of Box2D's world.
    if (triggers_.KeepsApart(r.trigger, r.layer)) r.apart = std::make_unique<ApartTrigger>();
    b2Body* body = nullptr;
    if (r.owner) {
        const SceneObject& ownerObject = r.owner->component->GetObject();
        r.onBodyObject = &ownerObject == &object;
        r.pose = r.onBodyObject ? PhysicsPose{} : PhysicsPose::InAncestor(object, ownerObject);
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
        if (r.apart) {
            r.apart->staticPose = b2Transform(def.position, b2Rot(def.angle));
        } else {
            r.staticBody = world_.CreateBody(&def);
            body = r.staticBody;
        }
    }
    const PhysicsPose local = r.owner ? r.pose : PhysicsPose{};
    b2FixtureDef def;
    def.isSensor = r.trigger;
    def.filter = LayerFilter(r.layer);
    def.density = kColliderDensity;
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
    if (r.apart) {
        r.apart->isCircle = def.shape == &circle;
        r.apart->circle = circle;
        r.apart->polygon = box;
    } else {
        r.fixture = body->CreateFixture(&def);
    }
    rayTrees_.Enter(r);
    if (r.owner) UpdateMass(*r.owner);
    triggers_.Enter(r);
    WakeAround(r);
}

/// Sleeping bodies_ skip contact updates, so a collider that appears, moves or changes its
/// filter wakes the bodies_ it may now touch.
void BodySync::WakeAround(const ColliderRecord& r) {
    queries_.ForEachBodyInBox(r.Aabb(), [](b2Body* body) {
        if (body && body->GetType() == b2_dynamicBody) body->SetAwake(true);
    });
}

/// Refiltered fixtures only pair up again once Box2D looks for new contacts, which it
/// does at the next step after a body is placed anew.
/// A kept-apart trigger's pairs are filtered again at every step anyway.
void BodySync::Refilter(ColliderRecord& r) {
    if (r.fixture) {
        r.fixture->SetFilterData(LayerFilter(r.layer));  // filters the fixture's contacts again
        b2Body* body = r.fixture->GetBody();
        body->SetTransform(body->GetPosition(), body->GetAngle());
    }
    WakeAround(r);
}

/// Box2D reports the contacts this ends to the current sink.
void BodySync::DetachFixture(ColliderRecord& r) {
    Reconsider(r.component->GetObject());
    triggers_.Leave(r);
    rayTrees_.Leave(r);
    if (r.owner) {
        if (r.fixture) r.owner->body->DestroyFixture(r.fixture);
        std::erase(r.owner->colliders, &r);
        UpdateMass(*r.owner);
        r.owner = nullptr;
    } else if (r.staticBody) {
        world_.DestroyBody(r.staticBody);
        r.staticBody = nullptr;
    }
    r.fixture = nullptr;
    r.apart.reset();
}

void BodySync::Rebuild(ColliderRecord& r) {
    DetachFixture(r);
    AttachFixture(r);
}

void BodySync::UpdateMass(BodyRecord& b) {
    if (b.body->GetType() != b2_dynamicBody) return;
    b2MassData data = MassFromColliders(b);
    const float mass = IsFinite(b.component->mass_) ? std::max(b.component->mass_, kMinMass) : 1.0f;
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
    b.mass = b.component->mass_;
}

BodySync::~BodySync() {
    for (auto& [object, watch] : watched_) watch->object.SetWatcher(nullptr);
}

WatchedObject& BodySync::Watch(SceneObject& object) {
    std::unique_ptr<WatchedObject>& watch = watched_[&object];
    if (!watch) {
        watch = std::make_unique<WatchedObject>(*this, object);
        object.SetWatcher(watch.get());
    }
    return *watch;
}

void BodySync::Unwatch(WatchedObject& watch) {
    if (!watch.colliders.empty() || !watch.bodies.empty()) return;
    watch.object.SetWatcher(nullptr);
    watched_.erase(&watch.object);
}

void WatchedObject::PoseChanged(SceneObject&) {
    sync.PoseChanged(*this);
}

void WatchedObject::LayerChanged(SceneObject&) {
    sync.LayerChanged(*this);
}

void BodySync::PoseChanged(WatchedObject& watch) {
    // The writing body's own object: its colliders are all on that body, which moved itself.
    if (writingBack_ && writingBack_->watch == &watch && watch.bodies.size() == 1) return;
    for (ColliderRecord* r : watch.colliders) {
        // A collider on its body's own object moves with the body; one further down keeps its
        // place in the body's frame while the body alone moves.
        if (r->owner && (r->onBodyObject || r->owner == writingBack_)) continue;
        MarkEdited(*r);
    }
    for (BodyRecord* b : watch.bodies) {
        if (b == writingBack_) continue;
        b->poseEdited = true;
        MarkEdited(*b);
    }
}

void BodySync::LayerChanged(WatchedObject& watch) {
    for (ColliderRecord* r : watch.colliders) MarkEdited(*r);
}

void BodySync::MarkEdited(ColliderRecord& r) {
    if (r.editedSlot >= 0) return;
    r.editedSlot = static_cast<int>(edited_.size());
    edited_.push_back(&r);
}

void BodySync::AddCollider(Collider2D& c) {
    if (c.record_) return;
    auto owned = std::make_unique<ColliderRecord>();
    owned->component = &c;
    owned->sync = this;
    owned->id = nextId_++;
    ColliderRecord& r = colliders_.Add(std::move(owned));
    c.record_ = &r;
    r.watch = &Watch(c.GetObject());
    r.watch->colliders.push_back(&r);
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
    std::unique_ptr<ColliderRecord> keep = Forget(*r);
    keep->leaving = true;
    contacts_.DeliverNow(exits);
}

/// Takes the detached collider's record out of every list; the caller keeps it alive while
/// the exits that name it are delivered.
std::unique_ptr<ColliderRecord> BodySync::Forget(ColliderRecord& r) {
    contacts_.StrikeOut(&r);
    std::unique_ptr<ColliderRecord> keep = colliders_.Take(r);
    if (r.editedSlot >= 0) edited_[static_cast<size_t>(r.editedSlot)] = nullptr;
    std::erase(r.watch->colliders, &r);
    Unwatch(*r.watch);
    r.component->record_ = nullptr;
    return keep;
}

void BodySync::AddBody(Rigidbody2D& rb) {
    if (rb.record_) return;
    Reconsider(rb.GetObject());
    auto owned = std::make_unique<BodyRecord>();
    BodyRecord& b = *owned;
    b.component = &rb;
    b.sync = this;
    b.transform = &rb.GetObject().GetTransform();
    b.pose = PhysicsPose::OfObject(rb.GetObject());
    MakeStartFinite(b);
    b2BodyDef def;
    def.type = ToB2(rb.bodyType_);
    def.position = ToB2(b.pose.position);
    def.angle = b.pose.degrees * kDegreesToRadians;
    def.linearVelocity = ToB2(rb.velocity_);
    def.angularVelocity = rb.angularVelocity_ * kDegreesToRadians;
    def.linearDamping = IsFinite(rb.linearDrag_) ? std::max(rb.linearDrag_, 0.0f) : 0.0f;
    def.angularDamping = IsFinite(rb.angularDrag_) ? std::max(rb.angularDrag_, 0.0f) : 0.0f;
    def.fixedRotation = rb.fixedRotation_;
    def.bullet = rb.continuousCollision_;
    b.body = world_.CreateBody(&def);
    b.angle = def.angle;
    RememberSettings(b);
    b.velocity = rb.velocity_;
    b.angularVelocity = rb.angularVelocity_;
    bodies_.Add(std::move(owned));
    rb.record_ = &b;
    b.watch = &Watch(rb.GetObject());
    b.watch->bodies.push_back(&b);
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
    if (!IsFinite(rb.velocity_)) {
        warn("velocity");
        rb.velocity_ = {};
    }
    if (!IsFinite(rb.angularVelocity_)) {
        warn("angular velocity");
        rb.angularVelocity_ = 0.0f;
    }
}

void BodySync::RememberSettings(BodyRecord& b) {
    const Rigidbody2D& rb = *b.component;
    b.type = rb.bodyType_;
    b.mass = rb.mass_;
    b.linearDrag = rb.linearDrag_;
    b.angularDrag = rb.angularDrag_;
    b.fixedRotation = rb.fixedRotation_;
    b.continuous = rb.continuousCollision_;
}

/// Colliders below a new body that were static or on a body further up now move with it.
void BodySync::AdoptColliders(BodyRecord& b) {
    for (Collider2D* c : b.component->GetObject().GetComponentsInChildren<Collider2D>(true)) {
        if (c->record_ && c->IsAlive() && FindHome(*c) == &b) Rebuild(*c->record_);
    }
}

std::vector<LeftCollider> BodySync::RemoveBody(Rigidbody2D& rb) {
    BodyRecord* b = rb.record_;
    if (!b) return {};
    Reconsider(rb.GetObject());
    const std::vector<ColliderRecord*> attached = b->colliders;
    // Every collider on a body lies in the subtree of the body's object: when that object goes
    // inactive or away, they all go in this same pass. Standing in the world as static walls
    // until then would wake what is round them and rebuild Box2D's tree for nothing.
    const bool collidersLeave = !rb.GetObject().ActiveInHierarchy();
    std::vector<LeftCollider> left;
    if (collidersLeave) {
        left.reserve(attached.size());
        for (ColliderRecord* r : attached)
            left.push_back({r->component, PhysicsQueries::BoundsOf(*r)});
    }
    std::vector<ContactEvent> exits;
    {
        ContactManager::Redirect redirect(contacts_, exits);
        for (ColliderRecord* r : attached) DetachFixture(*r);
        world_.DestroyBody(b->body);
    }
    std::unique_ptr<BodyRecord> keep = bodies_.Take(*b);
    if (b->editedSlot >= 0) editedBodies_[static_cast<size_t>(b->editedSlot)] = nullptr;
    std::erase(b->watch->bodies, b);
    Unwatch(*b->watch);
    rb.record_ = nullptr;
    std::vector<std::unique_ptr<ColliderRecord>> gone;
    for (ColliderRecord* r : attached) {
        if (collidersLeave) {
            gone.push_back(Forget(*r));
            gone.back()->leaving = true;  // as any collider leaving, it hears nothing itself
        } else {
            AttachFixture(*r);  // on the next body up, or static
        }
    }
    contacts_.DeliverNow(exits);
    return left;
}

// --- the step ----------------------------------------------------------------------------

void BodySync::SyncColliders() {
    colliders_.Compact();
    bodies_.Compact();
    // In the order the colliders entered the world, as Box2D is handed the rebuilt fixtures.
    std::erase(edited_, nullptr);
    std::sort(edited_.begin(), edited_.end(),
              [](const ColliderRecord* a, const ColliderRecord* b) { return a->id < b->id; });
    // A rebuild neither adds nor removes records, nor marks any.
    for (ColliderRecord* r : edited_) {
        r->editedSlot = -1;
        SyncCollider(*r);
    }
    edited_.clear();
}

void BodySync::SyncCollider(ColliderRecord& r) {
    const Collider2D& c = *r.component;
    const SceneObject& object = c.GetObject();
    // A collider moved under another body (or out from under its own) goes with its new one.
    const int layer = LayerOf(object);
    if (c.IsTrigger() != r.trigger || !SameBits(c.Offset(), r.offset) ||
        !SameBits(c.Shape(), r.shape) || FindHome(c) != r.owner ||
        triggers_.KeepsApart(r.trigger, layer) != (r.apart != nullptr)) {
        Rebuild(r);
        return;
    }
    if (layer != r.layer) {
        const int oldLayer = r.layer;
        r.layer = layer;
        triggers_.Relayer(r, oldLayer);
        rayTrees_.Relayer(r, oldLayer);
        Refilter(r);
    }
    if (!r.owner) {
        const PhysicsPose pose = PhysicsPose::OfObject(object);
        if (pose == r.pose || !pose.IsFinite()) return;
        r.pose = pose;
        if (r.apart) {
            r.apart->staticPose =
                b2Transform(ToB2(pose.position), b2Rot(pose.degrees * kDegreesToRadians));
            triggers_.Fit(r);
        } else {
            r.staticBody->SetTransform(ToB2(pose.position), pose.degrees * kDegreesToRadians);
            rayTrees_.Moved(r);
        }
        WakeAround(r);
        return;
    }
    const SceneObject& ownerObject = r.owner->component->GetObject();
    if (&ownerObject != &object && PhysicsPose::InAncestor(object, ownerObject) != r.pose)
        Rebuild(r);
}

void BodySync::SyncBodies(float dt) {
    std::erase(editedBodies_, nullptr);
    // In the order the bodies entered the world; syncing marks no further body. They mostly
    // ask in that order already (their components update in it), which costs one look.
    const auto bySlot = [](const BodyRecord* a, const BodyRecord* b) { return a->slot < b->slot; };
    if (!std::is_sorted(editedBodies_.begin(), editedBodies_.end(), bySlot))
        std::sort(editedBodies_.begin(), editedBodies_.end(), bySlot);
    const size_t n = editedBodies_.size();
    const bool crowded = n >= kCacheCrowd;
    for (size_t i = 0; i < n; ++i) {
        if (crowded) PrefetchForSync(i);
        BodyRecord& b = *editedBodies_[i];
        b.editedSlot = -1;
        SyncBody(b, dt);
    }
    editedBodies_.clear();
}

/// The look for order has just read the records; what SyncBody reads beyond them, its
/// component and its Box2D body, is asked for a few bodies ahead.
void BodySync::PrefetchForSync(size_t i) const {
    constexpr size_t kAhead = 8;
    if (i + kAhead >= editedBodies_.size()) return;
    const BodyRecord& next = *editedBodies_[i + kAhead];
    PrefetchSpan(next.component, sizeof(Rigidbody2D));
    PrefetchSpan(next.body, kBox2dBodyForceEnd);
}

void BodySync::MarkEdited(BodyRecord& b) {
    if (b.editedSlot >= 0) return;
    b.editedSlot = static_cast<int>(editedBodies_.size());
    editedBodies_.push_back(&b);
}

void BodySync::SetVelocity(BodyRecord& b, Vector2 velocity) {
    // Settings edited before count first (a static body made dynamic takes the velocity).
    if (b.settingsEdited) SyncSettings(b);
    b.component->velocity_ = velocity;
    b.body->SetLinearVelocity(ToB2(velocity));
    b.body->SetAwake(true);
    b.velocity = velocity;
}

void BodySync::ApplyImpulse(BodyRecord& b, Vector2 impulse) {
    if (b.body->GetType() != b2_dynamicBody || !IsFinite(impulse)) return;
    // Edits to the settings since the last step count first, as they would at the step.
    if (b.settingsEdited) SyncSettings(b);
    b.body->ApplyLinearImpulseToCenter(ToB2(impulse), true);
    b.velocity = b.component->velocity_ = FromB2(b.body->GetLinearVelocity());
}

void BodySync::AddForce(BodyRecord& b, Vector2 force) {
    if (!IsFinite(force)) return;
    b.force += ToB2(force);
    MarkEdited(b);
}

void BodySync::MovePosition(BodyRecord& b, Vector2 position) {
    if (!IsFinite(position)) return;
    b.moving = true;
    b.moveTarget = position;
    MarkEdited(b);
}

void BodySync::SyncBody(BodyRecord& b, float dt) {
    Rigidbody2D& rb = *b.component;
    b2Body& body = *b.body;
    if (b.settingsEdited) SyncSettings(b);
    if (b.poseEdited) {
        b.poseEdited = false;
        const PhysicsPose pose = PhysicsPose::OfObject(rb.GetObject());
        if (pose != b.pose && pose.IsFinite()) {
            b.pose = pose;
            b.angle = pose.degrees * kDegreesToRadians;
            body.SetTransform(ToB2(pose.position), b.angle);
            body.SetAwake(true);
            triggers_.Placed(b);
        }
    }
    if (!IsFinite(rb.angularVelocity_)) rb.angularVelocity_ = b.angularVelocity;
    if (rb.fixedRotation_) rb.angularVelocity_ = 0.0f;  // Box2D would still turn it
    if (rb.angularVelocity_ != b.angularVelocity) {
        body.SetAngularVelocity(rb.angularVelocity_ * kDegreesToRadians);
        b.angularVelocity = rb.angularVelocity_;
        body.SetAwake(true);
    }
    if (b.moving) StartMove(b, dt);
    if (b.force.x != 0.0f || b.force.y != 0.0f) {
        body.ApplyForceToCenter(b.force, true);
        b.force.SetZero();
    }
}

void BodySync::SyncSettings(BodyRecord& b) {
    b.settingsEdited = false;
    const Rigidbody2D& rb = *b.component;
    b2Body& body = *b.body;
    if (rb.bodyType_ != b.type) {
        body.SetType(ToB2(rb.bodyType_));  // Box2D ends the body's contacts
        triggers_.EndPairsOf(b);
    }
    if (rb.linearDrag_ != b.linearDrag && IsFinite(rb.linearDrag_))
        body.SetLinearDamping(std::max(rb.linearDrag_, 0.0f));
    if (rb.angularDrag_ != b.angularDrag && IsFinite(rb.angularDrag_))
        body.SetAngularDamping(std::max(rb.angularDrag_, 0.0f));
    if (rb.fixedRotation_ != b.fixedRotation) body.SetFixedRotation(rb.fixedRotation_);
    if (rb.continuousCollision_ != b.continuous) body.SetBullet(rb.continuousCollision_);
    // Box2D works the mass out again from the shapes on a type or rotation change.
    const bool massChanged =
        rb.mass_ != b.mass || rb.bodyType_ != b.type || rb.fixedRotation_ != b.fixedRotation;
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
        triggers_.Placed(b);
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
    // A crowd's records, bodies, Transforms and components lie all over memory: where there are
    // too many for the cache, each is asked for a few bodies ahead.
    constexpr size_t kAhead = 8;
    const auto soon = [](const BodyRecord& next) {
        PrefetchSpan(&next, offsetof(BodyRecord, sync));
        PrefetchSpan(next.body, kBox2dBodyMotionEnd);
        PrefetchSpan(next.transform, sizeof(Transform));
        PrefetchSpan(&next.component->velocity_, sizeof(Vector2) + sizeof(float));
        if (next.apartTriggers) PrefetchSpan(next.apartTriggers, kApartTriggerRefitBytes);
    };
    const auto writeBack = [this](BodyRecord& b) {
        // The body's kept-apart triggers follow it first, from the body as the step left it.
        for (ApartTrigger* t = b.apartTriggers; t; t = t->next) triggers_.Refit(*t, *b.body);
        const bool stillMoving = b.body->IsAwake() || b.velocity != Vector2{} || b.restoreVelocity;
        if (b.body->GetType() == b2_staticBody || !stillMoving) return;
        if (b.restoreVelocity) {
            b.body->SetLinearVelocity(b.velocityBeforeMove);
            b.restoreVelocity = false;
        }
        WritePose(b);
        Rigidbody2D& rb = *b.component;
        rb.velocity_ = FromB2(b.body->GetLinearVelocity());
        rb.angularVelocity_ = b.body->GetAngularVelocity() * kRadiansToDegrees;
        b.velocity = rb.velocity_;
        b.angularVelocity = rb.angularVelocity_;
    };
    if (bodies_.Size() >= kCacheCrowd) {
        bodies_.ForEach(writeBack, kAhead, soon);
    } else {
        bodies_.ForEach(writeBack);
    }
}

/// Copies the body's pose to its Transform, and remembers the Transform's own reading of
/// it (parents may round it) so that only later edits in code count as moves. The watchers in
/// the body's subtree hear of it only where one of them would act on it.
void BodySync::WritePose(BodyRecord& b) {
    const BodyRecord* const outer = writingBack_;
    writingBack_ = &b;
    Transform& t = *b.transform;
    const bool tell = !MovesUnheard(b, t);
    const b2Vec2 p = b.body->GetPosition();
    if (p.x != b.pose.position.x || p.y != b.pose.position.y) {
        if (tell) {
            t.SetPlanePosition({p.x, p.y});
        } else {
            t.SetPlanePositionUntold({p.x, p.y});
        }
    }
    const float angle = b.body->GetAngle();
    if (angle != b.angle) {
        if (tell) {
            t.SetRotation(angle * kRadiansToDegrees);
        } else {
            t.SetRotationUntold(angle * kRadiansToDegrees);
        }
    }
    b.angle = angle;
    b.pose = PhysicsPose::OfTransform(t);
    writingBack_ = outer;
}

/// Whether every watcher in the body's subtree would pass over the body's own move: worked out
/// again only after the records on an object of the subtree changed, or a watched object came
/// into it or left it.
bool BodySync::MovesUnheard(BodyRecord& b, const Transform& t) {
    if (b.unheardKnown && b.unheardWatchChanges == t.WatchChanges()) return b.movesUnheard;
    b.unheardKnown = true;
    b.unheardWatchChanges = t.WatchChanges();
    b.movesUnheard = PassesOver(b, t);
    return b.movesUnheard;
}

/// The records on the object change: the bodies above it (itself included) work out again
/// whether their moves go unheard.
void BodySync::Reconsider(const SceneObject& object) {
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        const auto at = watched_.find(&t->GetObject());
        if (at == watched_.end()) continue;
        for (BodyRecord* b : at->second->bodies) b->unheardKnown = false;
    }
}

/// As PoseChanged decides while `b` writes its pose back: no record in the subtree is marked.
bool BodySync::PassesOver(const BodyRecord& b, const Transform& t) const {
    if (const auto at = watched_.find(&t.GetObject()); at != watched_.end()) {
        const WatchedObject& watch = *at->second;
        for (const BodyRecord* other : watch.bodies) {
            if (other != &b) return false;
        }
        for (const ColliderRecord* r : watch.colliders) {
            if (!r->owner || !(r->onBodyObject || r->owner == &b)) return false;
        }
    }
    for (const Transform* child : t.Children()) {
        if (child->WatchedInSubtree() != 0 && !PassesOver(b, *child)) return false;
    }
    return true;
}

}  // namespace sb
