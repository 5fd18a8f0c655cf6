#pragma once

#include <box2d/b2_world.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/bounds_2d.h"
#include "platform/physics/physics_records.h"
#include "platform/physics/record_list.h"

namespace sb {

class ContactManager;
class PhysicsQueries;
class TriggerTree;
class StaticRayTrees;

/// A collider that left the world with its body, and the bounds it had there.
struct LeftCollider {
    Collider2D* collider = nullptr;
    Bounds2D bounds;
};

/// Keeps Box2D's bodies and fixtures in step with the body and collider components: makes and
/// removes them as components enter and leave the world, carries edits made in code (moved
/// objects, changed fields, velocity, forces) to Box2D before each step, and writes moving
/// bodies' poses back to their Transforms after it.
///
/// Edits are heard as they happen rather than looked for: a collider's setters and its object's
/// moves and layer changes (through a WatchedObject) put the collider on the list of those to
/// sync, and a moved object marks its bodies, so an untouched collider costs nothing a step.
class BodySync {
  public:
    BodySync(b2World& world, ContactManager& contacts, TriggerTree& triggers,
             StaticRayTrees& rayTrees, const PhysicsQueries& queries)
        : world_(world),
          contacts_(contacts),
          triggers_(triggers),
          rayTrees_(rayTrees),
          queries_(queries) {}
    ~BodySync();
    BodySync(const BodySync&) = delete;
    BodySync& operator=(const BodySync&) = delete;

    void AddCollider(Collider2D& collider);
    /// The triggers the collider was in, and those in it, hear its exit before this returns.
    void RemoveCollider(Collider2D& collider);
    void AddBody(Rigidbody2D& body);
    /// Where the body's object stays active (the body alone was disabled or destroyed), its
    /// colliders stay in the world, on the next body up or static. Where the object is going
    /// inactive or away, they leave with the body (the triggers they touched hear their exits)
    /// and are returned.
    std::vector<LeftCollider> RemoveBody(Rigidbody2D& body);

    /// The collider is synced with its component at the next step.
    void MarkEdited(ColliderRecord& r);
    /// The body is synced with its component at the next step.
    void MarkEdited(BodyRecord& b);

    // --- called by Rigidbody2D --------------------------------------------------------
    void SetVelocity(BodyRecord& b, Vector2 velocity);
    void ApplyImpulse(BodyRecord& b, Vector2 impulse);
    void AddForce(BodyRecord& b, Vector2 force);
    void MovePosition(BodyRecord& b, Vector2 position);

    /// Heard from a watched object.
    void PoseChanged(WatchedObject& watch);
    void LayerChanged(WatchedObject& watch);

    /// Before the step: edits to colliders, then to bodies.
    void SyncColliders();
    void SyncBodies(float dt);
    /// After the step: poses and velocities of moving bodies back to their components.
    void WriteBack();

    /// Field edits on the body since the last step take effect now.
    void SyncSettings(BodyRecord& b);
    /// Filters the collider again by its layer (the layer or the matrix changed).
    void Refilter(ColliderRecord& r);

    const RecordList<BodyRecord>& Bodies() const { return bodies_; }
    const RecordList<ColliderRecord>& Colliders() const { return colliders_; }

  private:
    void AttachFixture(ColliderRecord& r);
    void DetachFixture(ColliderRecord& r);
    std::unique_ptr<ColliderRecord> Forget(ColliderRecord& r);
    void Rebuild(ColliderRecord& r);
    void WakeAround(const ColliderRecord& r);
    void AdoptColliders(BodyRecord& b);
    void SyncCollider(ColliderRecord& r);
    void SyncBody(BodyRecord& b, float dt);
    void PrefetchForSync(size_t i) const;
    void StartMove(BodyRecord& b, float dt);
    static void MakeStartFinite(BodyRecord& b);
    static void RememberSettings(BodyRecord& b);
    static void UpdateMass(BodyRecord& b);
    void WritePose(BodyRecord& b);
    bool MovesUnheard(BodyRecord& b, const Transform& t);
    bool PassesOver(const BodyRecord& b, const Transform& t) const;
    void Reconsider(const SceneObject& object);
    static BodyRecord* FindHome(const Collider2D& collider);
    WatchedObject& Watch(SceneObject& object);
    void Unwatch(WatchedObject& watch);

    b2World& world_;
    ContactManager& contacts_;
    TriggerTree& triggers_;
    StaticRayTrees& rayTrees_;
    const PhysicsQueries& queries_;
    RecordList<BodyRecord> bodies_;
    RecordList<ColliderRecord> colliders_;
    std::unordered_map<const SceneObject*, std::unique_ptr<WatchedObject>> watched_;
    // Colliders and bodies to sync at the next step (null where one left the world since).
    std::vector<ColliderRecord*> edited_;
    std::vector<BodyRecord*> editedBodies_;
    // The body whose pose is being written back: its own move is no edit.
    const BodyRecord* writingBack_ = nullptr;
    uint32_t nextId_ = 1;
};

}  // namespace sb
