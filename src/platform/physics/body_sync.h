#pragma once

#include <box2d/b2_world.h>

#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/physics_records.h"

namespace sb {

class ContactManager;
class PhysicsQueries;

/// Keeps Box2D's bodies and fixtures in step with the body and collider components: makes and
/// removes them as components enter and leave the world, carries edits made in code (moved
/// objects, changed fields, velocity, forces) to Box2D before each step, and writes moving
/// bodies' poses back to their Transforms after it.
class BodySync {
  public:
    BodySync(b2World& world, ContactManager& contacts, const PhysicsQueries& queries)
        : world_(world), contacts_(contacts), queries_(queries) {}

    void AddCollider(Collider2D& collider);
    /// The triggers the collider was in, and those in it, hear its exit before this returns.
    void RemoveCollider(Collider2D& collider);
    void AddBody(Rigidbody2D& body);
    /// Its colliders stay in the world, on the next body up or static.
    void RemoveBody(Rigidbody2D& body);

    /// Before the step: edits to colliders, then to bodies.
    void SyncColliders();
    void SyncBodies(float dt);
    /// After the step: poses and velocities of moving bodies back to their components.
    void WriteBack();

    /// Field edits on the body since the last step take effect now.
    void SyncSettings(BodyRecord& b);
    /// Filters the fixture again by its layer (the layer or the matrix changed).
    void Refilter(b2Fixture& fixture);

    const std::vector<std::unique_ptr<BodyRecord>>& Bodies() const { return bodies_; }
    const std::vector<std::unique_ptr<ColliderRecord>>& Colliders() const { return colliders_; }

  private:
    void AttachFixture(ColliderRecord& r);
    void DetachFixture(ColliderRecord& r);
    void Rebuild(ColliderRecord& r);
    void WakeAround(b2Fixture& fixture);
    void AdoptColliders(BodyRecord& b);
    void SyncCollider(ColliderRecord& r);
    void SyncBody(BodyRecord& b, float dt);
    void StartMove(BodyRecord& b, float dt);
    static void MakeStartFinite(BodyRecord& b);
    static void RememberSettings(BodyRecord& b);
    static void UpdateMass(BodyRecord& b);
    static void WritePose(BodyRecord& b);
    static BodyRecord* FindHome(const Collider2D& collider);

    b2World& world_;
    ContactManager& contacts_;
    const PhysicsQueries& queries_;
    std::vector<std::unique_ptr<BodyRecord>> bodies_;
    std::vector<std::unique_ptr<ColliderRecord>> colliders_;
    uint32_t nextId_ = 1;
};

}  // namespace sb
