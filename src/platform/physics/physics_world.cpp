#include "platform/physics/physics_world.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_set>

#include "platform/core/engine.h"
#include "platform/core/guard.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/collision_2d.h"
#include "platform/physics/rigidbody_2d.h"

namespace sb {

namespace {

constexpr float kFriction = 0.4f;
constexpr float kMinHalfExtent = 0.0025f;
constexpr float kMinMass = 0.0001f;

b2Vec2 ToB2(Vector2 v) {
    return {v.x, v.y};
}
Vector2 FromB2(b2Vec2 v) {
    return {v.x, v.y};
}

// Box2D stops the program on values that are not finite, so values from code that are not
// (a division by zero upstream) are ignored: the body or collider keeps its last good value.
bool IsFinite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
bool IsFinite(float f) {
    return std::isfinite(f);
}

/// Equality that also holds for two equal values that are not numbers, so that a bad value is
/// seen as one change and not as a change at every step.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

/// Half of a size from a collider's fields, at least Box2D's smallest workable extent.
float HalfExtent(float size) {
    return IsFinite(size) ? std::max(std::abs(size) * 0.5f, kMinHalfExtent) : kMinHalfExtent;
}

struct Pose {
    Vector2 position;
    float degrees = 0.0f;
    bool operator==(const Pose&) const = default;
    bool IsFinite() const {
        return std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(degrees);
    }
};

Pose WorldPose(const SceneObject& object) {
    const Transform& t = object.GetTransform();
    // Most bodies and tiles sit at the root, where world and local values are the same.
    if (!t.Parent()) return {t.LocalPosition().XY(), t.LocalRotation()};
    return {t.Position().XY(), t.Rotation()};
}

/// The pose of `object` in the frame of its ancestor `owner`, composed from the local values
/// in between so that it stays bit-identical while they do (however the owner moves).
Pose PoseInAncestor(const SceneObject& object, const SceneObject& owner) {
    Pose pose;
    const Transform* ownerTransform = &owner.GetTransform();
    for (const Transform* t = &object.GetTransform(); t && t != ownerTransform; t = t->Parent()) {
        const Vector3 scale = t->LocalScale();
        pose.position =
            Rotate({pose.position.x * scale.x, pose.position.y * scale.y}, t->LocalRotation()) +
            t->LocalPosition().XY();
        pose.degrees += t->LocalRotation();
    }
    const Vector3 ownerScale = owner.GetTransform().LocalScale();
    pose.position = {pose.position.x * ownerScale.x, pose.position.y * ownerScale.y};
    return pose;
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

uint64_t PairKey(uint32_t receiver, uint32_t other) {
    return (static_cast<uint64_t>(receiver) << 32) | other;
}

}  // namespace

/// The world's side of a Rigidbody2D.
struct BodyRecord {
    Rigidbody2D* component = nullptr;
    b2Body* body = nullptr;
    std::vector<ColliderRecord*> colliders;
    // What the body was last synced with, to notice edits made in code.
    Pose pose;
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
    uint32_t id = 0;
    BodyRecord* owner = nullptr;   // the body it is attached to, or null when static
    b2Body* staticBody = nullptr;  // its own body when static
    b2Fixture* fixture = nullptr;
    bool leaving = false;
    // What the fixture was built from.
    ColliderShape shape;
    Vector2 offset;
    bool trigger = false;
    int layer = 0;
    Pose pose;  // static: the object's world pose; attached: its pose in the owner's frame
};

namespace {

ColliderRecord* RecordOf(b2Fixture* fixture) {
    return reinterpret_cast<ColliderRecord*>(fixture->GetUserData().pointer);
}

/// One contact that began or ended; `normal` points from a toward b, `relativeVelocity` is
/// b's velocity minus a's.
struct ContactEvent {
    ColliderRecord* a = nullptr;
    ColliderRecord* b = nullptr;
    bool begin = true;
    bool trigger = false;
    Vector2 point;
    Vector2 normal;
    Vector2 relativeVelocity;
};

}  // namespace

struct PhysicsWorld::Impl final : b2ContactListener, b2ContactFilter {
    explicit Impl(Engine& e) : engine(e), world(b2Vec2(0.0f, 0.0f)) {
        matrix.fill(LayerMask::kAll);
        world.SetContactListener(this);
        world.SetContactFilter(this);
    }

    Engine& engine;
    b2World world;
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    uint32_t nextId = 1;
    std::array<uint32_t, Layers::kCount> matrix{};
    bool hitTriggers = true;
    bool startInColliders = true;
    int velocityIterations = 8;
    int positionIterations = 3;

    std::vector<ContactEvent> pending;
    std::vector<ContactEvent>* sink = &pending;
    // Event lists being delivered; a collider leaving the world is struck out of all of them.
    std::vector<std::vector<ContactEvent>*> deliveries;
    // (receiver, other) pairs of triggers whose entry was delivered and whose exit is due.
    std::unordered_set<uint64_t> entered;

    // --- settings ----------------------------------------------------------------------

    void LoadSettings(const std::filesystem::path& file) {
        std::ifstream in(file);
        if (!in) return;
        const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false, true);
        if (!doc.is_object()) {
            Log::Error("physics settings " + file.string() +
                       " are not a JSON object; using defaults");
            return;
        }
        ReadFlag(doc, "queriesHitTriggers", hitTriggers, file);
        ReadFlag(doc, "queriesStartInColliders", startInColliders, file);
        ReadIterations(doc, "velocityIterations", velocityIterations, file);
        ReadIterations(doc, "positionIterations", positionIterations, file);
        if (doc.contains("ignoreLayerCollisions"))
            ReadIgnoredPairs(doc["ignoreLayerCollisions"], file);
    }

    static void ReadFlag(const nlohmann::json& doc, const char* key, bool& out,
                         const std::filesystem::path& file) {
        if (!doc.contains(key)) return;
        if (doc[key].is_boolean()) {
            out = doc[key].get<bool>();
        } else {
            Log::Error("physics settings " + file.string() + ": '" + key +
                       "' is not true or false");
        }
    }

    static void ReadIterations(const nlohmann::json& doc, const char* key, int& out,
                               const std::filesystem::path& file) {
        if (!doc.contains(key)) return;
        if (const auto n = WholeNumberIn(doc[key], 1, 100)) {
            out = *n;
        } else {
            Log::Error("physics settings " + file.string() + ": '" + key +
                       "' is not a whole number from 1 to 100");
        }
    }

    std::optional<int> LayerByName(const nlohmann::json& value) const {
        if (value.is_string()) return engine.GetLayers().Find(value.get<std::string>());
        return WholeNumberIn(value, 0, Layers::kCount - 1);
    }

    /// A whole number from `low` to `high`; read as 64 bits first, so that a huge one cannot
    /// wrap round into the range.
    static std::optional<int> WholeNumberIn(const nlohmann::json& value, int low, int high) {
        if (!value.is_number_integer()) return std::nullopt;
        if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(high))
            return std::nullopt;
        const int64_t n = value.get<int64_t>();
        if (n < low || n > high) return std::nullopt;
        return static_cast<int>(n);
    }

    void ReadIgnoredPairs(const nlohmann::json& pairs, const std::filesystem::path& file) {
        if (!pairs.is_array()) {
            Log::Error("physics settings " + file.string() +
                       ": 'ignoreLayerCollisions' is not a list");
            return;
        }
        for (const auto& pair : pairs) {
            const auto a =
                pair.is_array() && pair.size() == 2 ? LayerByName(pair[0]) : std::nullopt;
            const auto b =
                pair.is_array() && pair.size() == 2 ? LayerByName(pair[1]) : std::nullopt;
            if (!a || !b) {
                Log::Error("physics settings " + file.string() + ": bad layer pair " + pair.dump());
                continue;
            }
            SetCollides(*a, *b, false);
        }
    }

    // --- layers ------------------------------------------------------------------------

    bool Collides(int a, int b) const { return (matrix[a] & (1u << b)) != 0; }

    void SetCollides(int a, int b, bool collide) {
        if (collide) {
            matrix[a] |= 1u << b;
            matrix[b] |= 1u << a;
        } else {
            matrix[a] &= ~(1u << b);
            matrix[b] &= ~(1u << a);
        }
    }

    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override {
        return Collides(RecordOf(fixtureA)->layer, RecordOf(fixtureB)->layer);
    }

    // --- contact recording (inside Box2D calls) -----------------------------------------

    void BeginContact(b2Contact* contact) override { Record(*contact, true); }
    void EndContact(b2Contact* contact) override { Record(*contact, false); }

    void Record(b2Contact& contact, bool begin) {
        ContactEvent e;
        e.a = RecordOf(contact.GetFixtureA());
        e.b = RecordOf(contact.GetFixtureB());
        e.begin = begin;
        e.trigger = contact.GetFixtureA()->IsSensor() || contact.GetFixtureB()->IsSensor();
        if (!e.trigger && !begin) return;  // solid contacts only report their start
        if (!e.trigger) FillContactPoint(contact, e);
        sink->push_back(e);
    }

    static void FillContactPoint(b2Contact& contact, ContactEvent& e) {
        b2WorldManifold manifold;
        contact.GetWorldManifold(&manifold);
        const b2Vec2 point = contact.GetManifold()->pointCount > 0
                                 ? manifold.points[0]
                                 : contact.GetFixtureA()->GetBody()->GetPosition();
        const b2Body* bodyA = contact.GetFixtureA()->GetBody();
        const b2Body* bodyB = contact.GetFixtureB()->GetBody();
        e.point = FromB2(point);
        e.normal = FromB2(manifold.normal);
        e.relativeVelocity = FromB2(bodyB->GetLinearVelocityFromWorldPoint(point) -
                                    bodyA->GetLinearVelocityFromWorldPoint(point));
    }

    /// Sends Box2D's contact reports of the calls in its scope to `list` instead.
    struct Redirect {
        Redirect(Impl& impl, std::vector<ContactEvent>& list) : self(impl), saved(impl.sink) {
            self.sink = &list;
        }
        ~Redirect() { self.sink = saved; }
        Impl& self;
        std::vector<ContactEvent>* saved;
    };

    // --- delivery -----------------------------------------------------------------------

    void Dispatch() {
        deliveries.push_back(&pending);
        for (size_t i = 0; i < pending.size(); ++i) {
            DeliverSide(pending, i, true);
            DeliverSide(pending, i, false);
        }
        deliveries.pop_back();
        pending.clear();
    }

    /// Delivers event `i` of `list` to one side; reads the event afresh since earlier
    /// callbacks may have struck colliders out of it.
    void DeliverSide(std::vector<ContactEvent>& list, size_t i, bool toA) {
        const ContactEvent e = list[i];
        ColliderRecord* self = toA ? e.a : e.b;
        ColliderRecord* other = toA ? e.b : e.a;
        if (!self || !other) return;
        if (self->leaving) {
            entered.erase(PairKey(self->id, other->id));
            return;
        }
        if (e.trigger) {
            DeliverTrigger(*self, *other, e.begin);
        } else {
            DeliverCollision(*self, *other, e, toA);
        }
    }

    static bool Receives(const ColliderRecord& r) {
        const SceneObject& o = r.component->GetObject();
        return o.IsAlive() && o.ActiveInHierarchy();
    }

    void DeliverTrigger(ColliderRecord& self, ColliderRecord& other, bool begin) {
        const uint64_t key = PairKey(self.id, other.id);
        if (begin) {
            if (!Receives(self)) return;
            entered.insert(key);
        } else if (entered.erase(key) == 0 || !Receives(self)) {
            return;
        }
        Collider2D& otherCollider = *other.component;
        const char* hook = begin ? "OnTriggerEnter2D" : "OnTriggerExit2D";
        Notify(self, hook, [&](Component& c) {
            if (begin) {
                c.OnTriggerEnter2D(otherCollider);
            } else {
                c.OnTriggerExit2D(otherCollider);
            }
        });
    }

    void DeliverCollision(ColliderRecord& self, ColliderRecord& other, const ContactEvent& e,
                          bool toA) {
        if (!Receives(self)) return;
        Collision2D collision;
        collision.collider = other.component;
        collision.object = &other.component->GetObject();
        collision.rigidbody = other.owner ? other.owner->component : nullptr;
        collision.bodyObject =
            other.owner ? &other.owner->component->GetObject() : collision.object;
        collision.otherCollider = self.component;
        collision.point = e.point;
        collision.normal = toA ? -e.normal : e.normal;
        collision.relativeVelocity = toA ? e.relativeVelocity : -e.relativeVelocity;
        Notify(self, "OnCollisionEnter2D", [&](Component& c) { c.OnCollisionEnter2D(collision); });
    }

    /// Calls every component of the collider's object, then of its body's object when that
    /// is another one; each object only while it stays active.
    template <class F>
    void Notify(const ColliderRecord& self, const char* hook, F&& call) {
        SceneObject& object = self.component->GetObject();
        SceneObject* bodyObject = self.owner ? &self.owner->component->GetObject() : nullptr;
        const Weak<SceneObject> bodyAlive(bodyObject);
        NotifyObject(object, hook, call);
        if (bodyObject && bodyObject != &object && bodyAlive) NotifyObject(*bodyObject, hook, call);
    }

    template <class F>
    static void NotifyObject(SceneObject& object, const char* hook, F& call) {
        const Weak<SceneObject> alive(&object);
        // Callbacks may add components: walk by index.
        for (size_t i = 0; alive && object.ActiveInHierarchy() && i < object.Components().size();
             ++i) {
            Component& c = *object.Components()[i];
            if (!c.IsAlive()) continue;
            GuardCallback(hook, [&] { call(c); });
        }
    }

    /// Strikes a leaving collider out of every event list not yet delivered.
    void StrikeOut(const ColliderRecord* r) {
        auto strike = [r](std::vector<ContactEvent>& list) {
            for (ContactEvent& e : list) {
                if (e.a == r) e.a = nullptr;
                if (e.b == r) e.b = nullptr;
            }
        };
        strike(pending);
        for (std::vector<ContactEvent>* list : deliveries) {
            if (list != &pending) strike(*list);
        }
    }

    /// Delivers the exits that a collider or body leaving the world caused, at once.
    void DeliverNow(std::vector<ContactEvent>& exits) {
        deliveries.push_back(&exits);
        for (size_t i = 0; i < exits.size(); ++i) {
            DeliverSide(exits, i, true);
            DeliverSide(exits, i, false);
        }
        deliveries.pop_back();
    }

    // --- bodies and fixtures ------------------------------------------------------------

    static BodyRecord* FindHome(const Collider2D& collider) {
        for (const SceneObject* o = &collider.GetObject(); o; o = o->Parent()) {
            for (Rigidbody2D* rb : o->GetComponents<Rigidbody2D>()) {
                if (rb->IsAlive() && rb->record_) return rb->record_;
            }
        }
        return nullptr;
    }

    void AttachFixture(ColliderRecord& r) {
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
            r.pose = &ownerObject == &object ? Pose{} : PoseInAncestor(object, ownerObject);
            if (!r.pose.IsFinite()) r.pose = Pose{};
            body = r.owner->body;
            r.owner->colliders.push_back(&r);
        } else {
            r.pose = WorldPose(object);
            if (!r.pose.IsFinite()) r.pose = Pose{};
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position = ToB2(r.pose.position);
            def.angle = r.pose.degrees * kDegreesToRadians;
            r.staticBody = world.CreateBody(&def);
            body = r.staticBody;
        }
        const Pose local = r.owner ? r.pose : Pose{};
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

    /// Sleeping bodies skip contact updates, so a collider that appears, moves or changes its
    /// filter wakes the bodies it may now touch.
    void WakeAround(b2Fixture& fixture) {
        ForEachInBox(fixture.GetAABB(0), [](const ColliderRecord& near) {
            b2Body* body = near.fixture ? near.fixture->GetBody() : nullptr;
            if (body && body->GetType() == b2_dynamicBody) body->SetAwake(true);
        });
    }

    /// Refiltered fixtures only pair up again once Box2D looks for new contacts, which it
    /// does at the next step after a body is placed anew.
    void Refilter(b2Fixture& fixture) {
        fixture.Refilter();
        b2Body* body = fixture.GetBody();
        body->SetTransform(body->GetPosition(), body->GetAngle());
        WakeAround(fixture);
    }

    /// Box2D reports the contacts this ends to the current sink.
    void DetachFixture(ColliderRecord& r) {
        if (r.owner) {
            r.owner->body->DestroyFixture(r.fixture);
            std::erase(r.owner->colliders, &r);
            UpdateMass(*r.owner);
            r.owner = nullptr;
        } else if (r.staticBody) {
            world.DestroyBody(r.staticBody);
            r.staticBody = nullptr;
        }
        r.fixture = nullptr;
    }

    void Rebuild(ColliderRecord& r) {
        DetachFixture(r);
        AttachFixture(r);
    }

    static void UpdateMass(BodyRecord& b) {
        if (b.body->GetType() != b2_dynamicBody) return;
        b.body->ResetMassData();
        b2MassData data;
        b.body->GetMassData(&data);
        const float mass =
            IsFinite(b.component->mass) ? std::max(b.component->mass, kMinMass) : 1.0f;
        if (data.mass > 0.0f) {
            data.I *= mass / data.mass;
        } else {
            data.center.SetZero();
            data.I = mass * 0.125f;
        }
        data.mass = mass;
        b.body->SetMassData(&data);
        b.mass = b.component->mass;
    }

    void AddCollider(Collider2D& c) {
        if (c.record_) return;
        auto owned = std::make_unique<ColliderRecord>();
        ColliderRecord& r = *owned;
        r.component = &c;
        r.id = nextId++;
        colliders.push_back(std::move(owned));
        c.record_ = &r;
        AttachFixture(r);
    }

    void RemoveCollider(Collider2D& c) {
        ColliderRecord* r = c.record_;
        if (!r) return;
        std::vector<ContactEvent> exits;
        {
            Redirect redirect(*this, exits);
            DetachFixture(*r);
        }
        StrikeOut(r);
        auto it = std::find_if(colliders.begin(), colliders.end(),
                               [r](const auto& p) { return p.get() == r; });
        std::unique_ptr<ColliderRecord> keep = std::move(*it);
        colliders.erase(it);
        c.record_ = nullptr;
        keep->leaving = true;
        DeliverNow(exits);
    }

    void AddBody(Rigidbody2D& rb) {
        if (rb.record_) return;
        auto owned = std::make_unique<BodyRecord>();
        BodyRecord& b = *owned;
        b.component = &rb;
        b.pose = WorldPose(rb.GetObject());
        b2BodyDef def;
        def.type = ToB2(rb.bodyType);
        def.position = ToB2(b.pose.position);
        def.angle = b.pose.degrees * kDegreesToRadians;
        def.linearVelocity = ToB2(rb.velocity);
        def.angularVelocity = rb.angularVelocity * kDegreesToRadians;
        def.linearDamping = std::max(rb.linearDrag, 0.0f);
        def.angularDamping = std::max(rb.angularDrag, 0.0f);
        def.fixedRotation = rb.fixedRotation;
        def.bullet = rb.continuousCollision;
        b.body = world.CreateBody(&def);
        b.angle = def.angle;
        RememberSettings(b);
        b.velocity = rb.velocity;
        b.angularVelocity = rb.angularVelocity;
        bodies.push_back(std::move(owned));
        rb.record_ = &b;
        AdoptColliders(b);
        UpdateMass(b);
    }

    void RememberSettings(BodyRecord& b) {
        const Rigidbody2D& rb = *b.component;
        b.type = rb.bodyType;
        b.mass = rb.mass;
        b.linearDrag = rb.linearDrag;
        b.angularDrag = rb.angularDrag;
        b.fixedRotation = rb.fixedRotation;
        b.continuous = rb.continuousCollision;
    }

    /// Colliders below a new body that were static or on a body further up now move with it.
    void AdoptColliders(BodyRecord& b) {
        for (Collider2D* c : b.component->GetObject().GetComponentsInChildren<Collider2D>(true)) {
            if (c->record_ && c->IsAlive() && FindHome(*c) == &b) Rebuild(*c->record_);
        }
    }

    void RemoveBody(Rigidbody2D& rb) {
        BodyRecord* b = rb.record_;
        if (!b) return;
        std::vector<ContactEvent> exits;
        const std::vector<ColliderRecord*> attached = b->colliders;
        {
            Redirect redirect(*this, exits);
            for (ColliderRecord* r : attached) DetachFixture(*r);
            world.DestroyBody(b->body);
        }
        auto it =
            std::find_if(bodies.begin(), bodies.end(), [b](const auto& p) { return p.get() == b; });
        std::unique_ptr<BodyRecord> keep = std::move(*it);
        bodies.erase(it);
        rb.record_ = nullptr;
        // Its colliders stay in the world, on the next body up or static.
        for (ColliderRecord* r : attached) AttachFixture(*r);
        DeliverNow(exits);
    }

    // --- the step -----------------------------------------------------------------------

    void SyncColliders() {
        // A rebuild may not add or remove records, so plain iteration is safe.
        for (const auto& owned : colliders) SyncCollider(*owned);
    }

    void SyncCollider(ColliderRecord& r) {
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
            const Pose pose = WorldPose(object);
            if (pose == r.pose || !pose.IsFinite()) return;
            r.pose = pose;
            r.staticBody->SetTransform(ToB2(pose.position), pose.degrees * kDegreesToRadians);
            WakeAround(*r.fixture);
            return;
        }
        const SceneObject& ownerObject = r.owner->component->GetObject();
        if (&ownerObject != &object && PoseInAncestor(object, ownerObject) != r.pose) Rebuild(r);
    }

    void SyncBodies(float dt) {
        for (const auto& owned : bodies) SyncBody(*owned, dt);
    }

    void SyncBody(BodyRecord& b, float dt) {
        Rigidbody2D& rb = *b.component;
        b2Body& body = *b.body;
        SyncSettings(b);
        const Pose pose = WorldPose(rb.GetObject());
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

    void SyncSettings(BodyRecord& b) {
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
    void StartMove(BodyRecord& b, float dt) {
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

    void WriteBack() {
        for (const auto& owned : bodies) {
            BodyRecord& b = *owned;
            const bool stillMoving =
                b.body->IsAwake() || b.velocity != Vector2{} || b.restoreVelocity;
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
    static void WritePose(BodyRecord& b) {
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
        b.pose = WorldPose(b.component->GetObject());
    }

    void Step(float dt) {
        if (!(dt > 0.0f)) return;
        SyncColliders();
        SyncBodies(dt);
        world.Step(dt, velocityIterations, positionIterations);
        WriteBack();
        Dispatch();
    }

    // --- queries ------------------------------------------------------------------------

    bool Accepts(const ColliderRecord& r, LayerMask mask, bool triggers) const {
        return mask.Contains(r.layer) && (triggers || !r.trigger) && r.fixture;
    }

    template <class F>
    void ForEachInBox(const b2AABB& box, F&& visit) const {
        struct Query final : b2QueryCallback {
            explicit Query(F& f) : fn(f) {}
            bool ReportFixture(b2Fixture* fixture) override {
                fn(*RecordOf(fixture));
                return true;
            }
            F& fn;
        } query(visit);
        world.QueryAABB(&query, box);
    }

    static b2AABB ToAabb(const Bounds2D& b) {
        b2AABB box;
        box.lowerBound = {b.min.x, b.min.y};
        box.upperBound = {b.max.x, b.max.y};
        return box;
    }

    static std::vector<Collider2D*> InEntryOrder(std::vector<const ColliderRecord*>& found) {
        std::sort(found.begin(), found.end(),
                  [](const ColliderRecord* x, const ColliderRecord* y) { return x->id < y->id; });
        found.erase(std::unique(found.begin(), found.end()), found.end());
        std::vector<Collider2D*> out;
        out.reserve(found.size());
        for (const ColliderRecord* r : found) out.push_back(r->component);
        return out;
    }

    template <class Test>
    std::vector<Collider2D*> Overlapping(const Bounds2D& area, LayerMask mask, Test&& test) const {
        std::vector<const ColliderRecord*> found;
        ForEachInBox(ToAabb(area), [&](const ColliderRecord& r) {
            if (Accepts(r, mask, hitTriggers) && test(r)) found.push_back(&r);
        });
        return InEntryOrder(found);
    }

    static bool ShapesOverlap(const ColliderRecord& r, const b2Shape& shape) {
        b2Transform identity;
        identity.SetIdentity();
        return b2TestOverlap(r.fixture->GetShape(), 0, &shape, 0,
                             r.fixture->GetBody()->GetTransform(), identity);
    }

    RaycastHit2D HitAt(const ColliderRecord& r, b2Vec2 point, b2Vec2 normal, float fraction,
                       float length) const {
        RaycastHit2D hit;
        hit.collider = r.component;
        hit.object = &r.component->GetObject();
        hit.rigidbody = r.owner ? r.owner->component : nullptr;
        hit.point = FromB2(point);
        hit.normal = FromB2(normal);
        hit.fraction = fraction;
        hit.distance = fraction * length;
        return hit;
    }

    RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, LayerMask mask) const {
        const float length = std::min(distance, kMaxRayDistance);
        const Vector2 unit = direction.Normalized();
        if (!(length > 1e-6f) || unit == Vector2{} || !IsFinite(unit) || !IsFinite(origin))
            return {};
        mask = mask.Without(Layers::kIgnoreRaycast);
        if (startInColliders) {
            if (const ColliderRecord* holder = FirstHolding(origin, mask))
                return HitAt(*holder, ToB2(origin), ToB2(-unit), 0.0f, length);
        }
        struct Closest final : b2RayCastCallback {
            float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                                float fraction) override {
                const ColliderRecord& r = *RecordOf(fixture);
                if (!self->Accepts(r, mask, self->hitTriggers)) return -1.0f;
                if (!best || fraction < bestFraction ||
                    (fraction == bestFraction && r.id < best->id)) {
                    best = &r;
                    bestPoint = point;
                    bestNormal = normal;
                    bestFraction = fraction;
                }
                return fraction;
            }
            const Impl* self = nullptr;
            LayerMask mask;
            const ColliderRecord* best = nullptr;
            b2Vec2 bestPoint{0.0f, 0.0f};
            b2Vec2 bestNormal{0.0f, 0.0f};
            float bestFraction = 1.0f;
        } closest;
        closest.self = this;
        closest.mask = mask;
        world.RayCast(&closest, ToB2(origin), ToB2(origin + unit * length));
        if (!closest.best) return {};
        return HitAt(*closest.best, closest.bestPoint, closest.bestNormal, closest.bestFraction,
                     length);
    }

    const ColliderRecord* FirstHolding(Vector2 point, LayerMask mask) const {
        const ColliderRecord* first = nullptr;
        ForEachInBox(ToAabb(Bounds2D{point, point}), [&](const ColliderRecord& r) {
            if (!Accepts(r, mask, hitTriggers) || !r.fixture->TestPoint(ToB2(point))) return;
            if (!first || r.id < first->id) first = &r;
        });
        return first;
    }
};

// --- PhysicsWorld ----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine)
    : EngineService(engine, ServiceRank::kPhysics), impl_(std::make_unique<Impl>(engine)) {
    impl_->LoadSettings(engine.AssetsFolder() / "physics.json");
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave first; any still here must not point at freed records.
    for (const auto& r : impl_->colliders) r->component->record_ = nullptr;
    for (const auto& b : impl_->bodies) b->component->record_ = nullptr;
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA >= Layers::kCount || layerB < 0 || layerB >= Layers::kCount) {
        Log::Warning("IgnoreLayerCollision: layer out of range (" + std::to_string(layerA) + ", " +
                     std::to_string(layerB) + ")");
        return;
    }
    if (impl_->Collides(layerA, layerB) == !ignore) return;
    impl_->SetCollides(layerA, layerB, !ignore);
    // Contacts between the two layers are filtered again at the next step.
    for (const auto& r : impl_->colliders) {
        if (r->layer == layerA || r->layer == layerB) impl_->Refilter(*r->fixture);
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    if (layerA < 0 || layerA >= Layers::kCount || layerB < 0 || layerB >= Layers::kCount)
        return false;
    return !impl_->Collides(layerA, layerB);
}

LayerMask PhysicsWorld::CollisionMask(int layer) const {
    return layer >= 0 && layer < Layers::kCount ? LayerMask(impl_->matrix[layer])
                                                : LayerMask::None();
}

RaycastHit2D PhysicsWorld::Raycast(Vector2 origin, Vector2 direction, float distance,
                                   LayerMask mask) const {
    return impl_->Raycast(origin, direction, distance, mask);
}

std::vector<Collider2D*> PhysicsWorld::OverlapPoint(Vector2 point, LayerMask mask) const {
    if (!IsFinite(point)) return {};
    return impl_->Overlapping(Bounds2D{point, point}, mask, [point](const ColliderRecord& r) {
        return r.fixture->TestPoint(ToB2(point));
    });
}

std::vector<Collider2D*> PhysicsWorld::OverlapCircle(Vector2 centre, float radius,
                                                     LayerMask mask) const {
    if (!IsFinite(centre) || !IsFinite(radius)) return {};
    b2CircleShape circle;
    circle.m_p = ToB2(centre);
    circle.m_radius = std::max(radius, 0.0f);
    const Vector2 reach{circle.m_radius, circle.m_radius};
    return impl_->Overlapping(
        Bounds2D{centre - reach, centre + reach}, mask,
        [&circle](const ColliderRecord& r) { return Impl::ShapesOverlap(r, circle); });
}

std::vector<Collider2D*> PhysicsWorld::OverlapBox(const Bounds2D& box, LayerMask mask) const {
    if (box.IsEmpty() || !IsFinite(box.min) || !IsFinite(box.max)) return {};
    b2PolygonShape shape;
    const Vector2 half = box.Size() * 0.5f;
    shape.SetAsBox(std::max(half.x, kMinHalfExtent), std::max(half.y, kMinHalfExtent),
                   ToB2(box.Centre()), 0.0f);
    return impl_->Overlapping(
        box, mask, [&shape](const ColliderRecord& r) { return Impl::ShapesOverlap(r, shape); });
}

bool PhysicsWorld::QueriesHitTriggers() const {
    return impl_->hitTriggers;
}
void PhysicsWorld::SetQueriesHitTriggers(bool hit) {
    impl_->hitTriggers = hit;
}
bool PhysicsWorld::QueriesStartInColliders() const {
    return impl_->startInColliders;
}
void PhysicsWorld::SetQueriesStartInColliders(bool start) {
    impl_->startInColliders = start;
}

void PhysicsWorld::QueryBounds(const Bounds2D& box, LayerMask mask, bool includeTriggers,
                               std::vector<Collider2D*>& out) const {
    const b2AABB area = Impl::ToAabb(box);
    const size_t first = out.size();
    impl_->ForEachInBox(area, [&](const ColliderRecord& r) {
        if (impl_->Accepts(r, mask, includeTriggers) && b2TestOverlap(r.fixture->GetAABB(0), area))
            out.push_back(r.component);
    });
    // Tree order depends on history; entry order keeps callers deterministic.
    std::sort(
        out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
        [](const Collider2D* x, const Collider2D* y) { return x->record_->id < y->record_->id; });
}

RaycastHit2D PhysicsWorld::RaycastCollider(const Collider2D& collider, Vector2 from,
                                           Vector2 to) const {
    const ColliderRecord* r = collider.record_;
    if (!r || from == to || !IsFinite(from) || !IsFinite(to)) return {};
    b2RayCastInput input;
    input.p1 = ToB2(from);
    input.p2 = ToB2(to);
    input.maxFraction = 1.0f;
    b2RayCastOutput output;
    if (!r->fixture->RayCast(&output, input, 0)) return {};
    const b2Vec2 point = input.p1 + output.fraction * (input.p2 - input.p1);
    return impl_->HitAt(*r, point, output.normal, output.fraction, (to - from).Magnitude());
}

bool PhysicsWorld::OverlapsBox(const Collider2D& collider, const Bounds2D& box) const {
    const ColliderRecord* r = collider.record_;
    constexpr float kHair = 1e-4f;  // shapes that only touch do not overlap
    const Vector2 half = box.Size() * 0.5f - Vector2{kHair, kHair};
    if (!r || !(half.x > 0.0f) || !(half.y > 0.0f) || !IsFinite(box.Centre())) return false;
    b2PolygonShape area;
    area.SetAsBox(half.x, half.y, ToB2(box.Centre()), 0.0f);
    // Core shapes without Box2D's collision skin: a circle is its centre plus its radius, a
    // box exactly its size.
    const b2Shape& shape = *r->fixture->GetShape();
    b2DistanceInput input;
    input.proxyA.Set(&shape, 0);
    input.proxyB.Set(&area, 0);
    input.transformA = r->fixture->GetBody()->GetTransform();
    input.transformB.SetIdentity();
    input.useRadii = false;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &input);
    const float reach = shape.GetType() == b2Shape::e_circle ? shape.m_radius : 0.0f;
    return output.distance < reach + kHair * 0.01f;
}

std::vector<Collider2D*> PhysicsWorld::Colliders() const {
    std::vector<Collider2D*> all;
    all.reserve(impl_->colliders.size());
    for (const auto& r : impl_->colliders) all.push_back(r->component);
    return all;
}

size_t PhysicsWorld::BodyCount() const {
    return impl_->bodies.size();
}
size_t PhysicsWorld::ColliderCount() const {
    return impl_->colliders.size();
}
size_t PhysicsWorld::ContactCount() const {
    return static_cast<size_t>(impl_->world.GetContactCount());
}

void PhysicsWorld::PhysicsStep(float dt) {
    impl_->Step(dt);
}

void PhysicsWorld::StepSolverOnly(float dt) {
    if (!(dt > 0.0f)) return;
    impl_->world.SetContactListener(nullptr);
    impl_->world.Step(dt, impl_->velocityIterations, impl_->positionIterations);
    impl_->world.SetContactListener(impl_.get());
}

void PhysicsWorld::Add(Collider2D& collider) {
    const bool entering = !collider.record_;
    impl_->AddCollider(collider);
    if (entering && !watchers_.empty()) TellWatchers(collider, BoundsOf(collider));
}
void PhysicsWorld::Remove(Collider2D& collider) {
    if (!collider.record_) return;
    const Bounds2D bounds = watchers_.empty() ? Bounds2D{} : BoundsOf(collider);
    impl_->RemoveCollider(collider);
    if (!watchers_.empty()) TellWatchers(collider, bounds);
}

int PhysicsWorld::WatchColliders(ColliderWatcher watcher) {
    watchers_.emplace_back(nextWatcher_, std::move(watcher));
    return nextWatcher_++;
}

void PhysicsWorld::UnwatchColliders(int id) {
    std::erase_if(watchers_, [id](const auto& w) { return w.first == id; });
}

void PhysicsWorld::TellWatchers(const Collider2D& collider, const Bounds2D& bounds) {
    for (size_t i = 0; i < watchers_.size(); ++i) {
        // A copy: the watcher may stop watching while it is told.
        const ColliderWatcher watcher = watchers_[i].second;
        watcher(collider, bounds);
    }
}
void PhysicsWorld::Add(Rigidbody2D& body) {
    impl_->AddBody(body);
}
void PhysicsWorld::Remove(Rigidbody2D& body) {
    impl_->RemoveBody(body);
}

void PhysicsWorld::SetVelocity(Rigidbody2D& body, Vector2 velocity) {
    if (!IsFinite(velocity)) return;
    body.velocity = velocity;
    if (BodyRecord* b = body.record_) {
        b->body->SetLinearVelocity(ToB2(velocity));
        b->body->SetAwake(true);
        b->velocity = velocity;
    }
}

void PhysicsWorld::ApplyImpulse(Rigidbody2D& body, Vector2 impulse) {
    BodyRecord* b = body.record_;
    if (!b || b->body->GetType() != b2_dynamicBody || !IsFinite(impulse)) return;
    // Edits to the fields since the last step count first, as they would at the step.
    impl_->SyncSettings(*b);
    if (body.velocity != b->velocity) b->body->SetLinearVelocity(ToB2(body.velocity));
    b->body->ApplyLinearImpulseToCenter(ToB2(impulse), true);
    body.velocity = FromB2(b->body->GetLinearVelocity());
    b->velocity = body.velocity;
}

void PhysicsWorld::AddForce(Rigidbody2D& body, Vector2 force) {
    BodyRecord* b = body.record_;
    if (b && IsFinite(force)) b->force += ToB2(force);
}

void PhysicsWorld::MovePosition(Rigidbody2D& body, Vector2 position) {
    BodyRecord* b = body.record_;
    if (b && IsFinite(position)) {
        b->moving = true;
        b->moveTarget = position;
    }
}

bool PhysicsWorld::IsAwake(const Rigidbody2D& body) const {
    return body.record_ && body.record_->body->IsAwake();
}

void PhysicsWorld::WakeUp(Rigidbody2D& body) {
    if (body.record_) body.record_->body->SetAwake(true);
}

Bounds2D PhysicsWorld::BoundsOf(const Collider2D& collider) const {
    if (!collider.record_) return {{0.0f, 0.0f}, {-1.0f, -1.0f}};
    const b2Fixture& fixture = *collider.record_->fixture;
    const b2Shape& shape = *fixture.GetShape();
    b2AABB box;
    shape.ComputeAABB(&box, fixture.GetBody()->GetTransform(), 0);
    // Polygons carry a thin collision skin; the collider's own extent is without it.
    const float skin = shape.GetType() == b2Shape::e_polygon ? shape.m_radius : 0.0f;
    return {FromB2(box.lowerBound) + Vector2{skin, skin},
            FromB2(box.upperBound) - Vector2{skin, skin}};
}

bool PhysicsWorld::OverlapPoint(const Collider2D& collider, Vector2 point) const {
    return collider.record_ && collider.record_->fixture->TestPoint(ToB2(point));
}

}  // namespace sb
