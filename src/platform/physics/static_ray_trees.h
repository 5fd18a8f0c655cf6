#pragma once

#include <box2d/b2_dynamic_tree.h>

#include <array>
#include <cstdint>
#include <memory>

#include "platform/core/layers.h"
#include "platform/physics/physics_records.h"

namespace sb {

/// The colliders without a body (walls, doors, pickups), in one tree per layer, beside
/// Box2D's broad phase, which holds them mixed with every moving body. A ray cast whose layers
/// hold no collider on a body (the line-of-sight and way-ahead checks against walls) walks only
/// the trees of its layers and never meets a moving proxy.
///
/// Every collider in Box2D's world is counted here by layer, so that a query knows which
/// layers hold colliders on bodies; the bodiless ones also sit in their layer's tree, their
/// boxes as Box2D's broad phase has them.
class StaticRayTrees {
  public:
    StaticRayTrees() = default;
    StaticRayTrees(const StaticRayTrees&) = delete;
    StaticRayTrees& operator=(const StaticRayTrees&) = delete;
    ~StaticRayTrees();

    /// After a collider's fixture was made.
    void Enter(ColliderRecord& r);
    /// Before a collider's fixture goes.
    void Leave(ColliderRecord& r);
    /// After the collider's layer changed from `oldLayer` to `r.layer`.
    void Relayer(ColliderRecord& r, int oldLayer);
    /// After a bodiless collider was placed anew.
    void Moved(ColliderRecord& r);

    /// Whether the trees hold every collider on the layers of `mask` (none of them is on a body).
    bool Cover(uint32_t mask) const { return (mask & layersWithBodies_) == 0; }

    /// Walks the trees of the layers of `mask` along the ray, as Box2D's broad phase does:
    /// `visit(record, input)` is given each collider whose box the ray still reaches and
    /// returns the fraction to clip to (0 ends the cast).
    template <class F>
    void RayCast(b2RayCastInput input, uint32_t mask, F&& visit) const;

  private:
    static uint32_t Bit(int layer) { return 1u << layer; }
    void Count(int layer, int change);
    void File(ColliderRecord& r);
    void Unfile(ColliderRecord& r, int layer);

    std::array<std::unique_ptr<b2DynamicTree>, Layers::kCount> trees_;
    std::array<int, Layers::kCount> onBodies_{};  // colliders on bodies, per layer
    std::array<int, Layers::kCount> filed_{};     // bodiless colliders, per layer
    uint32_t layersWithBodies_ = 0;
    uint32_t layersFiled_ = 0;
};

template <class F>
void StaticRayTrees::RayCast(b2RayCastInput input, uint32_t mask, F&& visit) const {
    struct Walk {
        const b2DynamicTree& tree;
        F& fn;
        float clip;
        float RayCastCallback(const b2RayCastInput& part, int32 proxy) {
            const float value =
                fn(*static_cast<const ColliderRecord*>(tree.GetUserData(proxy)), part);
            if (value >= 0.0f) clip = value;
            return value;
        }
    };
    // The ray is clipped across the trees as it would be in one.
    for (uint32_t layers = mask & layersFiled_; layers != 0 && input.maxFraction > 0.0f;
         layers &= layers - 1) {
        const b2DynamicTree& tree = *trees_[static_cast<size_t>(__builtin_ctz(layers))];
        Walk walk{tree, visit, input.maxFraction};
        tree.RayCast(&walk, input);
        input.maxFraction = walk.clip;
    }
}

}  // namespace sb
