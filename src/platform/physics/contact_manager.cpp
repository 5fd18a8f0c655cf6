/*
 * Turns Box2D's contact reports into component callbacks in two stages. During Box2D's calls
 * Record only appends events to the list sink_ points at; DeliverPending or DeliverNow later walks
 * a list and offers each event to side a, then to side b. Callbacks may remove colliders during
 * that walk, so StrikeOut nulls a leaving collider in the pending list and in those being
 * delivered. entered_ remembers delivered trigger entries, so that an exit reaches only a receiver
 * that heard the entry.
 */
#include "platform/physics/contact_manager.h"

#include <box2d/b2_collision.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include "platform/core/guard.h"
#include "platform/core/scene_object.h"
#include "platform/physics/box2d_math.h"
#include "platform/physics/collision_2d.h"
#include "platform/physics/physics_records.h"
#include "platform/physics/physics_settings.h"

namespace sb {

namespace {

// The order matters: receiver 1 with other 2 gives 0x100000002, the reverse 0x200000001, so each
// side's entry is tracked apart.
uint64_t PairKey(uint32_t receiver, uint32_t other) {
    return (static_cast<uint64_t>(receiver) << 32) | other;
}

void FillContactPoint(b2Contact& contact, ContactEvent& e) {
    b2WorldManifold manifold;
    contact.GetWorldManifold(&manifold);
    const b2Vec2 point = contact.GetManifold()->pointCount > 0
                             ? manifold.points[0]
                             : contact.GetFixtureA()->GetBody()->GetPosition();
    const b2Body* bodyA = contact.GetFixtureA()->GetBody();
    const b2Body* bodyB = contact.GetFixtureB()->GetBody();
    e.point = FromB2(point);
    e.normal = FromB2(manifold.normal);
    // Measured at the contact point, so spin counts too, and stored now because the velocities may
    // have changed by the time of delivery.
    e.relativeVelocity = FromB2(bodyB->GetLinearVelocityFromWorldPoint(point) -
                                bodyA->GetLinearVelocityFromWorldPoint(point));
}

bool Receives(const ColliderRecord& r) {
    const SceneObject& o = r.component->GetObject();
    return o.IsAlive() && o.ActiveInHierarchy();
}

template <class F>
void NotifyObject(SceneObject& object, const char* hook, F& call) {
    // A callback may destroy the object, so the loop checks this handle before it touches the
    // object again.
    const Weak<SceneObject> alive(&object);
    // Callbacks may add components: walk by index.
    for (size_t i = 0; alive && object.ActiveInHierarchy() && i < object.Components().size(); ++i) {
        Component& c = *object.Components()[i];
        if (!c.IsAlive()) continue;
        GuardCallback(hook, [&] { call(c); });
    }
}

/// Calls every component of the collider's object, then of its body's object when that is
/// another one; each object only while it stays active.
template <class F>
void Notify(const ColliderRecord& self, const char* hook, F&& call) {
    SceneObject& object = self.component->GetObject();
    // Looked up before any callback runs, since a callback may take the collider or its body out
    // of the world.
    SceneObject* bodyObject = self.owner ? &self.owner->component->GetObject() : nullptr;
    const Weak<SceneObject> bodyAlive(bodyObject);
    NotifyObject(object, hook, call);
    // Without the identity check, a collider on its body's own object would be notified twice.
    if (bodyObject && bodyObject != &object && bodyAlive) NotifyObject(*bodyObject, hook, call);
}

}  // namespace

/// Each fixture carries its collider's layer in its filter data (BodySync), so the filter needs
/// no look at the records.
bool ContactManager::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
    return settings_.Collides(fixtureA->GetFilterData().categoryBits,
                              fixtureB->GetFilterData().categoryBits);
}

void ContactManager::Record(b2Contact& contact, bool begin) {
    ContactEvent e;
    e.a = RecordOf(contact.GetFixtureA());
    e.b = RecordOf(contact.GetFixtureB());
    e.begin = begin;
    e.trigger = contact.GetFixtureA()->IsSensor() || contact.GetFixtureB()->IsSensor();
    if (!e.trigger && !begin) return;  // solid contacts only report their start
    if (!e.trigger) FillContactPoint(contact, e);
    sink_->push_back(e);
}

void ContactManager::RecordTrigger(ColliderRecord& a, ColliderRecord& b, bool begin) {
    ContactEvent e;
    e.a = &a;
    e.b = &b;
    e.begin = begin;
    e.trigger = true;
    sink_->push_back(e);
}

void ContactManager::DeliverPending() {
    DeliverAll(pending_);
    pending_.clear();
}

void ContactManager::DeliverNow(std::vector<ContactEvent>& exits) {
    DeliverAll(exits);
}

void ContactManager::DeliverAll(std::vector<ContactEvent>& list) {
    // Registered so that StrikeOut can reach this list from inside a callback. Deliveries may
    // nest, and the innermost ends first.
    deliveries_.push_back(&list);
    // The size is read again on each pass, so events appended by callbacks are delivered in the
    // same walk.
    for (size_t i = 0; i < list.size(); ++i) {
        DeliverSide(list, i, true);
        DeliverSide(list, i, false);
    }
    deliveries_.pop_back();
}

/// Reads the event afresh since earlier callbacks may have struck colliders out of it.
void ContactManager::DeliverSide(std::vector<ContactEvent>& list, size_t i, bool toA) {
    // A copy, because a callback that appends to the list may move its elements.
    const ContactEvent e = list[i];
    ColliderRecord* self = toA ? e.a : e.b;
    ColliderRecord* other = toA ? e.b : e.a;
    if (!self || !other) return;
    if (self->leaving) {
        // A leaving receiver hears nothing, but its remembered entry must go; the other side is
        // still served by its own call.
        entered_.erase(PairKey(self->id, other->id));
        return;
    }
    if (e.trigger) {
        DeliverTrigger(*self, *other, e.begin);
    } else {
        DeliverCollision(*self, *other, e, toA);
    }
}

void ContactManager::DeliverTrigger(ColliderRecord& self, ColliderRecord& other, bool begin) {
    const uint64_t key = PairKey(self.id, other.id);
    if (begin) {
        // An entry that is not delivered is not remembered either, so the matching exit will be
        // silent too.
        if (!Receives(self)) return;
        entered_.insert(key);
    } else if (entered_.erase(key) == 0 || !Receives(self)) {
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

void ContactManager::DeliverCollision(ColliderRecord& self, ColliderRecord& other,
                                      const ContactEvent& e, bool toA) {
    if (!Receives(self)) return;
    Collision2D collision;
    collision.collider = other.component;
    collision.object = &other.component->GetObject();
    collision.rigidbody = other.owner ? other.owner->component : nullptr;
    collision.bodyObject = other.owner ? &other.owner->component->GetObject() : collision.object;
    collision.otherCollider = self.component;
    collision.point = e.point;
    // The event is stored from a's view of b. With normal (0, 1), a receives (0, -1) and b
    // receives (0, 1); the velocity flips for b instead.
    collision.normal = toA ? -e.normal : e.normal;
    collision.relativeVelocity = toA ? e.relativeVelocity : -e.relativeVelocity;
    Notify(self, "OnCollisionEnter2D", [&](Component& c) { c.OnCollisionEnter2D(collision); });
}

void ContactManager::StrikeOut(const ColliderRecord* leaving) {
    auto strike = [leaving](std::vector<ContactEvent>& list) {
        for (ContactEvent& e : list) {
            // Blanked rather than erased, so that the indices of walks in progress stay valid.
            if (e.a == leaving) e.a = nullptr;
            if (e.b == leaving) e.b = nullptr;
        }
    };
    strike(pending_);
    for (std::vector<ContactEvent>* list : deliveries_) {
        if (list != &pending_) strike(*list);
    }
}

}  // namespace sb
