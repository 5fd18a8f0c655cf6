/*
 * Turns the physics world's static colliders into a walkability grid and hands it to the
 * pathfinding service. Build settles the cell size and the area, from the bounds fields or from
 * the obstacles themselves, then Rasterise marks every cell walkable and blocks those that an
 * obstacle really overlaps. IsObstacle decides what counts for both the area and the blocking, so
 * the two agree. The result is a snapshot: a collider that changes later shows up only after
 * another Build.
 */
#include "platform/physics/obstacle_grid_builder.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/pathfinding/pathfinding_service.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/scene/type_builder.h"

namespace sb {

SB_REGISTER_COMPONENT(ObstacleGridBuilder) {
    type.Field("obstacleLayers", &ObstacleGridBuilder::obstacleLayers)
        .Field("cellSize", &ObstacleGridBuilder::cellSize)
        .Field("boundsMin", &ObstacleGridBuilder::boundsMin)
        .Field("boundsMax", &ObstacleGridBuilder::boundsMax)
        .Field("margin", &ObstacleGridBuilder::margin)
        .Field("buildOnStart", &ObstacleGridBuilder::buildOnStart)
        .Operation("Build", &ObstacleGridBuilder::Build);
}

namespace {

// The maximum lies below the minimum on both axes. ObstacleBounds starts from this value and
// returns it unchanged when no collider qualifies.
constexpr Bounds2D kNoBounds{{0.0f, 0.0f}, {-1.0f, -1.0f}};

// Triggers and colliders outside the mask never count. A collider attached to a body counts only
// if that body is static, because a moving one would leave stale blocked cells behind.
bool IsObstacle(const Collider2D& c, LayerMask layers) {
    if (c.isTrigger || !layers.Contains(c.GetObject().layer)) return false;
    const Rigidbody2D* body = c.AttachedRigidbody();
    return !body || body->bodyType == RigidbodyType2D::kStatic;
}

// Rounds down rather than towards zero, so that positions before the origin get negative indices:
// with origin 0 and cell size 1, -0.5 gives -1, where a plain cast would give 0.
int CellIndex(float world, float origin, float cellSize) {
    return static_cast<int>(std::floor((world - origin) / cellSize));
}

// The bounding box only narrows down the candidate cells; the exact shape test then decides, so a
// circle or a turned box leaves the free corners of its bounds walkable. A collider wholly off the
// map blocks nothing: on a map 10 cells wide, columns 12 to 13 clamp to x0 = 12 and x1 = 9, and
// the loop does not run.
void BlockCells(const PhysicsWorld& world, const Collider2D& c, GridMap& map) {
    const Bounds2D b = c.Bounds();
    const float size = map.CellSize();
    const Vector2 origin = map.Origin();
    const int x0 = std::max(CellIndex(b.min.x, origin.x, size), 0);
    const int y0 = std::max(CellIndex(b.min.y, origin.y, size), 0);
    const int x1 = std::min(CellIndex(b.max.x, origin.x, size), map.Width() - 1);
    const int y1 = std::min(CellIndex(b.max.y, origin.y, size), map.Height() - 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const Vector2 corner = origin + Vector2{x * size, y * size};
            if (world.OverlapsBox(c, {corner, corner + Vector2{size, size}}))
                map.SetWalkable({x, y}, false);
        }
    }
}

}  // namespace

void ObstacleGridBuilder::Start() {
    if (buildOnStart) Build();
}

void ObstacleGridBuilder::Build() {
    const PhysicsWorld& world = GetEngine().Service<PhysicsWorld>();
    float size = cellSize;
    // Written as a negated comparison so that NaN is caught along with zero and negative sizes;
    // the size is later a divisor.
    if (!(size > 0.0f)) {
        Log::Warning("ObstacleGridBuilder on " + GetObject().name + ": cell size " +
                     std::to_string(cellSize) + " is not above 0; using 1");
        size = 1.0f;
    }
    Bounds2D area{boundsMin, boundsMax};
    // Equal corners mean that no area was set, so it is taken from the obstacles.
    if (boundsMin == boundsMax) {
        area = ObstacleBounds(world, obstacleLayers);
        // The margin counts cells, not world units: 2 cells of size 0.5 widen the area by 1 on
        // every side. A negative margin counts as 0.
        const float grow = static_cast<float>(std::max(margin, 0)) * size;
        area = {area.min - Vector2{grow, grow}, area.max + Vector2{grow, grow}};
    }
    if (area.IsEmpty()) {
        Log::Warning("ObstacleGridBuilder on " + GetObject().name +
                     ": no obstacles and no bounds; the grid is empty");
        // Both corners at one point give zero extent, so Rasterise makes a map of 0 by 0 cells,
        // which is still handed to the service.
        area = {boundsMin, boundsMin};
    }
    GetEngine().Service<PathfindingService>().SetGrid(Rasterise(world, obstacleLayers, size, area));
}

GridMap ObstacleGridBuilder::Rasterise(const PhysicsWorld& world, LayerMask layers, float cellSize,
                                       const Bounds2D& area) {
    const Vector2 extent = area.Size() / cellSize;
    const auto side = [](float cells) {
        // Part cells round up, so 3.2 cells become 4, but the small slack keeps a rounding error
        // such as 3.00001 from adding a fourth. Past kMaxSide the grid is cut off on its far side,
        // since it starts at the area's minimum.
        return static_cast<int>(
            std::clamp(std::ceil(cells - 1e-4f), 0.0f, static_cast<float>(GridMap::kMaxSide)));
    };
    GridMap map(side(extent.x), side(extent.y), cellSize, area.min);
    // This has to come before the obstacles, which only ever clear cells; the order of the
    // colliders then makes no difference.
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
        // The first obstacle's bounds replace the starting value instead of joining it, which
        // keeps the corners of kNoBounds out of the result.
        all = all.IsEmpty() ? c->Bounds() : all.Union(c->Bounds());
    }
    return all;
}

}  // namespace sb
