#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/pathfinding/grid_map.h"
#include "platform/physics/bounds_2d.h"
#include "platform/physics/layer_mask.h"

namespace sb {

class PhysicsWorld;

/// Builds the path-finding grid from the static solid colliders of the obstacle layers and
/// hands it to the path-finding service, before its object's first frame (or on Build).
///
/// A cell is blocked when a collider overlaps its inside (touching an edge does not count);
/// every other cell is walkable. Static means no rigid body, or a static one; triggers and
/// moving bodies never block. The grid covers `boundsMin`..`boundsMax`, or, when those are
/// equal, the obstacles' bounding box grown by `margin` cells on each side.
///
/// Once built, the grid follows its obstacles: a static collider of the obstacle layers that
/// is enabled, disabled or destroyed (a door that opens, a gate that falls) sets the cells it
/// covers again, and the agents' next path requests see the change.
class ObstacleGridBuilder : public Component {
  public:
    LayerMask obstacleLayers;
    /// World units per cell.
    float cellSize = 1.0f;
    Vector2 boundsMin;
    Vector2 boundsMax;
    int margin = 1;
    bool buildOnStart = true;

    void Start() override;
    void OnDestroy() override;
    /// Rasterises the obstacles now and replaces the service's grid.
    void Build();

    /// The grid over `area` (cell (0, 0) at its lower-left corner) with the obstacles of
    /// `layers` blocked.
    static GridMap Rasterise(const PhysicsWorld& world, LayerMask layers, float cellSize,
                             const Bounds2D& area);
    /// The bounding box of the obstacles of `layers`; empty when there are none.
    static Bounds2D ObstacleBounds(const PhysicsWorld& world, LayerMask layers);

  private:
    /// Sets every cell that `area` touches from the obstacles there now.
    void Refresh(const Bounds2D& area);
    void StopWatching();

    int watcher_ = 0;
};

}  // namespace sb
