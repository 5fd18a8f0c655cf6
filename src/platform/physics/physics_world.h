#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/engine_service.h"
#include "platform/core/math.h"
#include "platform/physics/bounds_2d.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics_profile.h"
#include "platform/physics/raycast_hit_2d.h"

namespace sb {

class Collider2D;
class Engine;
class Rigidbody2D;

/// The 2D physics of the scene, on Box2D, with no gravity; one world unit is one metre.
///
/// Each physics step: objects moved in code carry their bodies along, field edits on bodies
/// and colliders take effect, Box2D steps, moving bodies write their pose back to their
/// Transforms, and then the contacts that began or ended during the step are delivered in the
/// order Box2D reported them: trigger entry and exit (OnTriggerEnter2D / OnTriggerExit2D) and
/// solid collision entry (OnCollisionEnter2D), to every component of the collider's object,
/// enabled or not (so that a contact can switch a component on), and, when the collider sits
/// on a child of its body, of the body's object as well. Both sides of a contact hear of it.
/// A contact is not delivered to an object that is inactive or destroyed by then, nor about a
/// collider that has left the world by then. As in Box2D, a contact needs at least one dynamic
/// body: static and kinematic colliders never touch each other. Destruction waits for the end
/// of the frame, so an object whose callback destroys it still hears the rest of that step.
///
/// A collider leaves the world when it or its object is disabled, deactivated or destroyed.
/// The triggers it was inside, and the triggers inside it, then hear its exit at once (while
/// the leaving collider is still valid); the leaving side hears nothing. An exit is only ever
/// delivered to a side that heard the matching entry.
///
/// Layers: the collision matrix starts with every pair of layers colliding. Project settings
/// come from `physics.json` in the assets folder (see PhysicsSettings).
///
/// The world is in parts, as Box2D's own is: PhysicsSettings (the file's settings and the
/// layer matrix), ContactManager (Box2D's contact filter and listener: recording and
/// delivery), BodySync (bodies and fixtures made, synced before the step, written back after
/// it), TriggerTree (the kept-apart triggers), StaticRayTrees (the bodiless colliders by
/// layer, for ray casts that need no moving proxy) and PhysicsQueries (ray casts and
/// overlaps). Terms used in them:
/// - record: the world's side of a body or collider component (BodyRecord, ColliderRecord);
/// - sink: the list Box2D's contact reports go to, normally the step's pending contacts;
/// - Redirect: points the sink at another list for a scope, so that the exits a collider
///   leaving the world causes are kept apart and delivered at once;
/// - StrikeOut: blanks a leaving collider out of every contact list not yet delivered;
/// - entry order: the order colliders entered the world, which queries and ties follow.
class PhysicsWorld : public EngineService {
  public:
    static constexpr float kMaxRayDistance = 100000.0f;

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    // --- layers --------------------------------------------------------------------------
    /// The game-wide switch between two layers (also a layer with itself). Contacts that
    /// exist between such colliders end at the next step (triggers then hear their exit).
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    /// The layers that collide with `layer`.
    LayerMask CollisionMask(int layer) const;

    // --- queries (against the poses of the last step) -----------------------------------
    /// The first collider along the ray from `origin` in `direction` (need not be unit
    /// length), at most `distance` away, on a layer of `mask`. The ignore-ray-cast layer is
    /// always skipped. A collider holding the origin is hit at distance 0 when
    /// queriesStartInColliders is on (the default); triggers are hit when queriesHitTriggers
    /// is on (the default).
    RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = kMaxRayDistance,
                         LayerMask mask = {}) const;
    /// Colliders holding the point / overlapping the disc or the axis-aligned box, in the
    /// order they entered the world. These skip no layer beyond the mask; triggers follow
    /// queriesHitTriggers.
    std::vector<Collider2D*> OverlapPoint(Vector2 point, LayerMask mask = {}) const;
    std::vector<Collider2D*> OverlapCircle(Vector2 centre, float radius, LayerMask mask = {}) const;
    std::vector<Collider2D*> OverlapBox(const Bounds2D& box, LayerMask mask = {}) const;

    bool QueriesHitTriggers() const;
    void SetQueriesHitTriggers(bool hit);
    bool QueriesStartInColliders() const;
    void SetQueriesStartInColliders(bool start);

    // --- building blocks for particles and the obstacle grid -----------------------------
    /// Appends the colliders on a layer of `mask` whose bounding boxes overlap `box`.
    void QueryBounds(const Bounds2D& box, LayerMask mask, bool includeTriggers,
                     std::vector<Collider2D*>& out) const;
    /// Where the segment from `from` to `to` enters this one collider (no hit when `from` is
    /// already inside).
    RaycastHit2D RaycastCollider(const Collider2D& collider, Vector2 from, Vector2 to) const;
    /// Whether the collider's shape overlaps the inside of an axis-aligned box.
    bool OverlapsBox(const Collider2D& collider, const Bounds2D& box) const;
    /// Every collider in the world, in the order they entered it.
    std::vector<Collider2D*> Colliders() const;
    size_t BodyCount() const;
    size_t ColliderCount() const;

    // --- watching colliders come and go ----------------------------------------------------
    /// Told with a collider and its bounds: after it entered the world, or once it has left
    /// (the bounds it had then; it is no longer among Colliders()).
    using ColliderWatcher = std::function<void(const Collider2D&, const Bounds2D&)>;
    /// Adds a watcher; returns its number for UnwatchColliders.
    int WatchColliders(ColliderWatcher watcher);
    void UnwatchColliders(int id);

    // --- stepping -----------------------------------------------------------------------
    void PhysicsStep(float dt) override;
    /// Where the last step's time went (its times are zero unless the engine keeps a profile;
    /// its counts are always there).
    const PhysicsProfile& LastStepProfile() const;
    /// The same, over every step timed so far.
    const PhysicsStepTimes& StepTimes() const;

    // --- called by the physics components -----------------------------------------------
    void Add(Collider2D& collider);
    void Remove(Collider2D& collider);
    void Add(Rigidbody2D& body);
    void Remove(Rigidbody2D& body);
    Bounds2D BoundsOf(const Collider2D& collider) const;
    bool OverlapPoint(const Collider2D& collider, Vector2 point) const;

  private:
    void TellWatchers(const Collider2D& collider, const Bounds2D& bounds);
    void ReadmitStayers();

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<std::pair<int, ColliderWatcher>> watchers_;
    int nextWatcher_ = 1;
};

}  // namespace sb
