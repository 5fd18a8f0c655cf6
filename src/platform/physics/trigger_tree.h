#pragma once

#include <box2d/b2_dynamic_tree.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/layers.h"
#include "platform/physics/physics_records.h"

namespace sb {

class ContactManager;
class PhysicsSettings;

/// The triggers on layers that meet only a few others (`layerMeetsOnly`), kept out of Box2D's
/// broad phase in a tree of their own. In Box2D's tree every moving one would be paired with
/// each neighbour only for the layer filter to turn the pair down; here only the colliders of
/// the layers they meet look for them, once a step.
///
/// Their entries and exits follow Box2D's rules for sensors: a pair needs a dynamic body on one
/// side and no body shared by both; it is looked at only while a side is awake and not static
/// (otherwise it keeps its state); it touches while the shapes overlap at the start of the step;
/// and it ends when the layers stop meeting, or at once when either side leaves the world or a
/// body changes type (Box2D may wait for its next search for pairs to begin them again; these
/// look at once). A step's entries and exits go to the contact sink before that step's Box2D
/// contacts, in the order of the pairs' collider ids, so they never depend on the shape of
/// either tree; within a pair the sides come as Box2D orders them. A trigger moved onto or off
/// such a layer is made anew, as a trigger turned solid is: its pairs end and begin again where
/// inside Box2D's world they would only have been filtered again.
///
/// Every collider in the world is listed here by layer (the few that look are found that way);
/// the kept-apart ones also sit in the tree, which the world's queries search beside Box2D's.
class TriggerTree {
  public:
    TriggerTree(const PhysicsSettings& settings, ContactManager& contacts)
        : settings_(settings), contacts_(contacts) {}
    TriggerTree(const TriggerTree&) = delete;
    TriggerTree& operator=(const TriggerTree&) = delete;

    /// Whether a trigger on `layer` is kept apart.
    bool KeepsApart(bool trigger, int layer) const;
    /// After a collider entered the world: its fixture made, or its `apart` shape set.
    void Enter(ColliderRecord& r);
    /// Before a collider leaves the world: its touching pairs end now.
    void Leave(ColliderRecord& r);
    /// After the collider's layer changed from `oldLayer` to `r.layer`.
    void Relayer(ColliderRecord& r, int oldLayer);
    /// After a kept-apart trigger without a body was placed anew by code.
    void Fit(ColliderRecord& r);
    /// After code placed the body anew: its kept-apart triggers' boxes go there.
    void Placed(const BodyRecord& b);
    /// A body changed type: its colliders' pairs end now, as Box2D ends the body's contacts.
    void EndPairsOf(const BodyRecord& b);

    /// Before the step: the pairs are looked at.
    void UpdatePairs();
    /// After the step, for each of a body's kept-apart triggers (BodyRecord::apartTriggers):
    /// its box follows the body's move, for the queries. Called from the body write-back's
    /// walk, which has the body at hand; the order of the calls only shapes the tree.
    void Refit(ApartTrigger& t, const b2Body& body);

    size_t TouchingCount() const { return touching_.size(); }
    /// The layers that hold kept-apart triggers, as bits.
    uint32_t ApartLayerBits() const { return apartLayers_; }

    /// Visits every kept-apart trigger whose box overlaps `box`.
    template <class F>
    void Query(const b2AABB& box, F&& visit) const;
    /// Walks the tree along the ray as Box2D's broad phase does: `visit(record, input)` is
    /// given each trigger whose box the ray still reaches and returns the fraction to clip to.
    template <class F>
    void RayCast(const b2RayCastInput& input, F&& visit) const;

  private:
    struct Pair {
        ColliderRecord* a;  // as Box2D would order the sides (see Ordered)
        ColliderRecord* b;
        uint64_t Key() const { return (static_cast<uint64_t>(a->id) << 32) | b->id; }
    };
    static Pair Ordered(ColliderRecord& x, ColliderRecord& y);
    bool Meets(const Pair& p) const;
    static bool Active(const ColliderRecord& r);
    static bool Overlap(const Pair& p);
    bool WasTouching(const Pair& p) const;
    void LookAround(ColliderRecord& r, std::vector<Pair>& found) const;
    void FitTo(ApartTrigger& t, const b2Transform& pose, const b2AABB& tight, const b2AABB& box,
               b2Vec2 displacement);
    static void Link(ColliderRecord& r);
    static void Unlink(ColliderRecord& r);
    void EndPairsWith(const ColliderRecord& r);
    void Report(const std::vector<Pair>& ended, const std::vector<Pair>& begun);
    void Count(const std::vector<Pair>& pairs, int change);
    void List(ColliderRecord& r);
    void Unlist(ColliderRecord& r, int layer);

    const PhysicsSettings& settings_;
    ContactManager& contacts_;
    b2DynamicTree tree_;
    std::array<std::vector<ColliderRecord*>, Layers::kCount> byLayer_;
    std::array<int, Layers::kCount> apartCount_{};
    uint32_t apartLayers_ = 0;
    std::vector<Pair> touching_;  // by key
    // Each step's working lists, kept for their room.
    std::vector<Pair> kept_, ended_, found_, begun_;
};

template <class F>
void TriggerTree::Query(const b2AABB& box, F&& visit) const {
    if (apartLayers_ == 0) return;
    struct Visit {
        const b2DynamicTree& tree;
        F& fn;
        bool QueryCallback(int32 proxy) {
            fn(*static_cast<ColliderRecord*>(tree.GetUserData(proxy)));
            return true;
        }
    } v{tree_, visit};
    tree_.Query(&v, box);
}

template <class F>
void TriggerTree::RayCast(const b2RayCastInput& input, F&& visit) const {
    if (apartLayers_ == 0) return;
    struct Walk {
        const b2DynamicTree& tree;
        F& fn;
        float RayCastCallback(const b2RayCastInput& part, int32 proxy) {
            return fn(*static_cast<const ColliderRecord*>(tree.GetUserData(proxy)), part);
        }
    } walk{tree_, visit};
    tree_.RayCast(&walk, input);
}

}  // namespace sb
