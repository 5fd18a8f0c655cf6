#pragma once

#include <box2d/b2_world_callbacks.h>

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "platform/core/math.h"

namespace sb {

class PhysicsSettings;
struct ColliderRecord;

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

/// Box2D's contact listener and filter for the world: it filters pairs by the layer matrix,
/// records the contacts that begin or end inside Box2D's calls, and delivers them to the
/// components afterwards.
///
/// Terms:
/// - sink: the list Box2D's reports go to. Normally the step's pending list.
/// - Redirect: points the sink at another list for the Box2D calls in its scope, so that the
///   exits a leaving collider causes are kept apart and delivered at once (DeliverNow).
/// - StrikeOut: a collider leaving the world is blanked out of every list not yet delivered,
///   so that no callback names a collider that has gone.
class ContactManager final : public b2ContactListener, public b2ContactFilter {
  public:
    explicit ContactManager(const PhysicsSettings& settings) : settings_(settings) {}

    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
    void BeginContact(b2Contact* contact) override { Record(*contact, true); }
    void EndContact(b2Contact* contact) override { Record(*contact, false); }
    /// A trigger pair that began or ended outside Box2D's world (see TriggerTree).
    void RecordTrigger(ColliderRecord& a, ColliderRecord& b, bool begin);

    /// Sends Box2D's contact reports of the calls in its scope to `list` instead.
    class Redirect {
      public:
        Redirect(ContactManager& contacts, std::vector<ContactEvent>& list)
            : contacts_(contacts), saved_(contacts.sink_) {
            contacts_.sink_ = &list;
        }
        ~Redirect() { contacts_.sink_ = saved_; }
        Redirect(const Redirect&) = delete;
        Redirect& operator=(const Redirect&) = delete;

      private:
        ContactManager& contacts_;
        std::vector<ContactEvent>* saved_;
    };

    /// Delivers the contacts recorded during the step, in the order Box2D reported them.
    void DeliverPending();
    /// Delivers the exits that a collider or body leaving the world caused, at once.
    void DeliverNow(std::vector<ContactEvent>& exits);
    /// Strikes a leaving collider out of every event list not yet delivered.
    void StrikeOut(const ColliderRecord* leaving);

  private:
    void Record(b2Contact& contact, bool begin);
    void DeliverAll(std::vector<ContactEvent>& list);
    void DeliverSide(std::vector<ContactEvent>& list, size_t i, bool toA);
    void DeliverTrigger(ColliderRecord& self, ColliderRecord& other, bool begin);
    void DeliverCollision(ColliderRecord& self, ColliderRecord& other, const ContactEvent& e,
                          bool toA);

    const PhysicsSettings& settings_;
    std::vector<ContactEvent> pending_;
    std::vector<ContactEvent>* sink_ = &pending_;
    // Event lists being delivered; a collider leaving the world is struck out of all of them.
    std::vector<std::vector<ContactEvent>*> deliveries_;
    // (receiver, other) pairs of triggers whose entry was delivered and whose exit is due.
    std::unordered_set<uint64_t> entered_;
};

}  // namespace sb
