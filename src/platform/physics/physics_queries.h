#pragma once

#include <box2d/b2_collision.h>
#include <box2d/b2_world.h>

#include <vector>

#include "platform/core/math.h"
#include "platform/physics/bounds_2d.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics_records.h"
#include "platform/physics/raycast_hit_2d.h"
#include "platform/physics/trigger_tree.h"

namespace sb {

class Collider2D;
class PhysicsSettings;
class StaticRayTrees;

/// Ray casts and overlap tests against the poses of the last step. Results come in the order
/// the colliders entered the world, whatever the order of Box2D's tree.
class PhysicsQueries {
  public:
    PhysicsQueries(const b2World& world, const PhysicsSettings& settings,
                   const TriggerTree& triggers, const StaticRayTrees& rayTrees)
        : world_(world), settings_(settings), triggers_(triggers), rayTrees_(rayTrees) {}

    RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, LayerMask mask) const;
    std::vector<Collider2D*> OverlapPoint(Vector2 point, LayerMask mask) const;
    std::vector<Collider2D*> OverlapCircle(Vector2 centre, float radius, LayerMask mask) const;
    std::vector<Collider2D*> OverlapBox(const Bounds2D& box, LayerMask mask) const;
    void QueryBounds(const Bounds2D& box, LayerMask mask, bool includeTriggers,
                     std::vector<Collider2D*>& out) const;
    RaycastHit2D RaycastCollider(const ColliderRecord& r, Vector2 from, Vector2 to) const;
    static bool OverlapsBox(const ColliderRecord& r, const Bounds2D& box);
    static Bounds2D BoundsOf(const ColliderRecord& r);

    /// Visits the record of every collider whose bounding box overlaps `box`; kept-apart
    /// triggers only where `layers` holds theirs.
    template <class F>
    void ForEachInBox(const b2AABB& box, F&& visit, uint32_t layers = LayerMask::kAll) const {
        struct Query final : b2QueryCallback {
            explicit Query(F& f) : fn(f) {}
            bool ReportFixture(b2Fixture* fixture) override {
                fn(*RecordOf(fixture));
                return true;
            }
            F& fn;
        } query(visit);
        world_.QueryAABB(&query, box);
        if (layers & triggers_.ApartLayerBits()) triggers_.Query(box, visit);
    }

    /// Visits the body (null: none) of every collider whose bounding box overlaps `box`, as
    /// ForEachInBox would find them, without reading the records of Box2D's fixtures.
    template <class F>
    void ForEachBodyInBox(const b2AABB& box, F&& visit) const {
        struct Query final : b2QueryCallback {
            explicit Query(F& f) : fn(f) {}
            bool ReportFixture(b2Fixture* fixture) override {
                fn(fixture->GetBody());
                return true;
            }
            F& fn;
        } query(visit);
        world_.QueryAABB(&query, box);
        triggers_.Query(box, [&visit](const ColliderRecord& r) { visit(r.Body()); });
    }

  private:
    bool Accepts(const ColliderRecord& r, LayerMask mask, bool triggers) const {
        return mask.Contains(r.layer) && (triggers || !r.trigger) && r.InWorld();
    }
    template <class Test>
    std::vector<Collider2D*> Overlapping(const Bounds2D& area, LayerMask mask, Test&& test) const;
    static RaycastHit2D HitAt(const ColliderRecord& r, b2Vec2 point, b2Vec2 normal, float fraction,
                              float length);

    const b2World& world_;
    const PhysicsSettings& settings_;
    const TriggerTree& triggers_;
    const StaticRayTrees& rayTrees_;
};

}  // namespace sb
