/*
 * Sorts colliders by whether they have an owner: owned ones only change a per-layer count, while
 * ownerless ones get a proxy in their layer's tree. Two bit masks follow those counts, so that
 * Cover and RayCast can tell from bits alone which layers matter. Enter and Leave both skip a
 * record without a fixture, so Leave has to run while the fixture still exists.
 */
#include "platform/physics/static_ray_trees.h"

namespace sb {

StaticRayTrees::~StaticRayTrees() = default;

void StaticRayTrees::Enter(ColliderRecord& r) {
    if (!r.fixture) return;
    if (r.owner) {
        Count(r.layer, +1);
    } else {
        File(r);
    }
}

void StaticRayTrees::Leave(ColliderRecord& r) {
    if (!r.fixture) return;
    if (r.owner) {
        Count(r.layer, -1);
    } else {
        Unfile(r, r.layer);
    }
}

void StaticRayTrees::Relayer(ColliderRecord& r, int oldLayer) {
    if (!r.fixture) return;
    if (r.owner) {
        Count(oldLayer, -1);
        Count(r.layer, +1);
    } else {
        // The proxy number means something only in the old layer's tree, so it is destroyed there
        // before File overwrites it with one from the new tree.
        Unfile(r, oldLayer);
        File(r);
    }
}

void StaticRayTrees::Moved(ColliderRecord& r) {
    if (r.rayProxy < 0) return;
    trees_[static_cast<size_t>(r.layer)]->MoveProxy(r.rayProxy, r.fixture->GetAABB(0), b2Vec2_zero);
}

void StaticRayTrees::Count(int layer, int change) {
    int& count = onBodies_[static_cast<size_t>(layer)];
    count += change;
    if (count > 0) {
        layersWithBodies_ |= Bit(layer);
    } else {
        layersWithBodies_ &= ~Bit(layer);
    }
}

void StaticRayTrees::File(ColliderRecord& r) {
    std::unique_ptr<b2DynamicTree>& tree = trees_[static_cast<size_t>(r.layer)];
    if (!tree) tree = std::make_unique<b2DynamicTree>();
    r.rayProxy = tree->CreateProxy(r.fixture->GetAABB(0), &r);
    ++filed_[static_cast<size_t>(r.layer)];
    layersFiled_ |= Bit(r.layer);
}

void StaticRayTrees::Unfile(ColliderRecord& r, int layer) {
    if (r.rayProxy < 0) return;
    trees_[static_cast<size_t>(layer)]->DestroyProxy(r.rayProxy);
    r.rayProxy = -1;
    if (--filed_[static_cast<size_t>(layer)] == 0) layersFiled_ &= ~Bit(layer);
}

}  // namespace sb
