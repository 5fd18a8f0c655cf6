/*
 * Turns the physics world's static solid colliders into a walkability grid and keeps that grid
 * current. Build picks the cell size and area, has Rasterise fill a fresh map, hands it to
 * PathfindingService and then subscribes to collider changes. From then on each relevant change
 * goes through Refresh, which edits the service's grid cell by cell instead of building it again.
 * Both routes share IsObstacle and the exact overlap test, so a refreshed cell is judged as it was
 * in the full build.
 */
#include "platform/pathfinding/obstacle_grid_builder.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/weak.h"
#include "platform/pathfinding/pathfinding_service.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/scene/type_builder.h"

namespace sb {

SB_REGISTER_COMPONENT(ObstacleGridBuilder) {
    type.Field(SB_FIELD(obstacleLayers))
        .Field(SB_FIELD(cellSize))
        .Field(SB_FIELD(boundsMin))
        .Field(SB_FIELD(boundsMax))
        .Field(SB_FIELD(margin))
        .Field(SB_FIELD(buildOnStart))
        .Operation("Build", &ObstacleGridBuilder::Build);
}

namespace {

constexpr Bounds2D kNoBounds{{0.0f, 0.0f}, {-1.0f, -1.0f}};

bool IsObstacle(const Collider2D& c, LayerMask layers) {
    if (c.IsTrigger() || !layers.Contains(c.GetObject().Layer())) return false;
    const Rigidbody2D* body = c.AttachedRigidbody();
    return !body || body->BodyType() == RigidbodyType2D::kStatic;
}

// Rounds down rather than toward zero: with origin 0 and size 1, -0.5 gives cell -1, where a plain
// cast would give 0 and pull outside positions into the grid.
int CellIndex(float world, float origin, float cellSize) {
    return static_cast<int>(std::floor((world - origin) / cellSize));
}

/// The cells of `map` that the box `b` reaches into, clamped to the grid.
struct CellRange {
    int x0, y0, x1, y1;
};

// Both ends are inclusive. A box wholly outside gives a first index above the last, so callers'
// loops do nothing: on a grid 10 wide, a box over columns 12 to 13 becomes 12..9.
CellRange CellsUnder(const Bounds2D& b, const GridMap& map) {
    const float size = map.CellSize();
    const Vector2 origin = map.Origin();
    return {std::max(CellIndex(b.min.x, origin.x, size), 0),
            std::max(CellIndex(b.min.y, origin.y, size), 0),
            std::min(CellIndex(b.max.x, origin.x, size), map.Width() - 1),
            std::min(CellIndex(b.max.y, origin.y, size), map.Height() - 1)};
}

Bounds2D CellBox(const GridMap& map, int x, int y) {
    const float size = map.CellSize();
    const Vector2 corner = map.Origin() + Vector2{x * size, y * size};
    return {corner, corner + Vector2{size, size}};
}

// The bounding box only picks candidate cells; the shape test decides each one, so the empty
// corners around a round or rotated collider stay walkable. Cells are only ever blocked here,
// which lets overlapping colliders be added in any order.
void BlockCells(const PhysicsWorld& world, const Collider2D& c, GridMap& map) {
    const CellRange r = CellsUnder(c.Bounds(), map);
    for (int y = r.y0; y <= r.y1; ++y) {
        for (int x = r.x0; x <= r.x1; ++x) {
            if (world.OverlapsBox(c, CellBox(map, x, y))) map.SetWalkable({x, y}, false);
        }
    }
}

}  // namespace

void ObstacleGridBuilder::Start() {
    if (buildOnStart) Build();
}

void ObstacleGridBuilder::OnDestroy() {
    StopWatching();
}

// Does nothing when there is no watcher. The physics world is looked up with a null check because
// it may be gone by the time this object is destroyed.
void ObstacleGridBuilder::StopWatching() {
    if (!watcher_) return;
    if (auto* world = GetEngine().FindService<PhysicsWorld>()) world->UnwatchColliders(watcher_);
    watcher_ = 0;
}

void ObstacleGridBuilder::Refresh(const Bounds2D& area) {
    const PhysicsWorld& world = GetEngine().Service<PhysicsWorld>();
    auto& paths = GetEngine().Service<PathfindingService>();
    const GridMap& map = paths.Grid();
    const CellRange r = CellsUnder(area, map);
    std::vector<Collider2D*> near;
    for (int y = r.y0; y <= r.y1; ++y) {
        for (int x = r.x0; x <= r.x1; ++x) {
            const Bounds2D cell = CellBox(map, x, y);
            near.clear();
            world.QueryBounds(cell, obstacleLayers, false, near);
            // Asks about every obstacle near the cell, not just the one that changed: when one of
            // two overlapping obstacles goes, the other must keep the cell blocked.
            const bool blocked = std::any_of(near.begin(), near.end(), [&](const Collider2D* c) {
                return IsObstacle(*c, obstacleLayers) && world.OverlapsBox(*c, cell);
            });
            // Walkable equal to blocked means the stored state is out of date. Cells already right
            // are left alone, since each SetWalkable call waits for the running searches.
            if (map.IsWalkable({x, y}) == blocked) paths.SetWalkable({x, y}, !blocked);
        }
    }
}

void ObstacleGridBuilder::Build() {
    const PhysicsWorld& world = GetEngine().Service<PhysicsWorld>();
    float size = cellSize;
    // Written as a negated test so that NaN is caught as well as zero and negative sizes;
    // Rasterise divides by this value.
    if (!(size > 0.0f)) {
        Log::Warning("ObstacleGridBuilder on " + GetObject().name + ": cell size " +
                     std::to_string(cellSize) + " is not above 0; using 1");
        size = 1.0f;
    }
    Bounds2D area{boundsMin, boundsMax};
    if (boundsMin == boundsMax) {
        area = ObstacleBounds(world, obstacleLayers);
        // The margin counts cells: 2 at a cell size of 0.5 widens the box by 1 world unit on each
        // side. A negative margin counts as 0.
        const float grow = static_cast<float>(std::max(margin, 0)) * size;
        area = {area.min - Vector2{grow, grow}, area.max + Vector2{grow, grow}};
    }
    if (area.IsEmpty()) {
        Log::Warning("ObstacleGridBuilder on " + GetObject().name +
                     ": no obstacles and no bounds; the grid is empty");
        area = {boundsMin, boundsMin};
    }
    GetEngine().Service<PathfindingService>().SetGrid(Rasterise(world, obstacleLayers, size, area));
    // One subscription lasts for the component's life, so building again replaces the grid without
    // adding a second watcher. The callback reads obstacleLayers when it runs, not as it was at
    // subscription.
    if (watcher_) return;
    watcher_ = GetEngine().Service<PhysicsWorld>().WatchColliders(
        WhileAlive([this](const Collider2D& c, const Bounds2D& bounds) {
            // A collider leaving the world has no body any more: its layer and trigger flag
            // say whether it may have blocked cells.
            if (c.IsTrigger() || !obstacleLayers.Contains(c.GetObject().Layer())) return;
            // A collider that has left the world skips this test even if its body used to move;
            // Refresh then simply finds its cells unchanged.
            if (c.IsInWorld() && !IsObstacle(c, obstacleLayers)) return;
            Refresh(bounds);
        }));
}

GridMap ObstacleGridBuilder::Rasterise(const PhysicsWorld& world, LayerMask layers, float cellSize,
                                       const Bounds2D& area) {
    const Vector2 extent = area.Size() / cellSize;
    // Rounds up so a partly covered last cell is kept: 10.3 cells become 11. The small allowance
    // stops float error from adding a column, so 10.00001 stays 10. Clamping comes before the cast
    // because converting an out-of-range float to int is undefined.
    const auto side = [](float cells) {
        return static_cast<int>(
            std::clamp(std::ceil(cells - 1e-4f), 0.0f, static_cast<float>(GridMap::kMaxSide)));
    };
    GridMap map(side(extent.x), side(extent.y), cellSize, area.min);
    // All cells must be opened before the obstacles are drawn, as BlockCells never opens one.
    for (int y = 0; y < map.Height(); ++y) {
        for (int x = 0; x < map.Width(); ++x) map.SetWalkable({x, y}, true);
    }
    for (const Collider2D* c : world.Colliders()) {
        if (IsObstacle(*c, layers)) BlockCells(world, *c, map);
    }
    return map;
}

Bounds2D ObstacleGridBuilder::ObstacleBounds(const PhysicsWorld& world, LayerMask layers) {
    Bounds2D all = kNoBounds;
    for (const Collider2D* c : world.Colliders()) {
        if (!IsObstacle(*c, layers)) continue;
        // The first obstacle replaces the placeholder instead of joining it, which keeps the
        // placeholder's corner at the origin out of the result.
        all = all.IsEmpty() ? c->Bounds() : all.Union(c->Bounds());
    }
    return all;
}

}  // namespace sb
