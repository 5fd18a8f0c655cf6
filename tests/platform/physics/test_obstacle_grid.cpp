/*
 * Checks how static colliders on an obstacle layer become a grid of walkable and blocked cells,
 * and how that grid reaches path searches. The first tests rasterise a fixed area of 6 by 4 units
 * straight from the physics world and compare it with a drawn picture. The later ones let an
 * ObstacleGridBuilder component build the grid and read it back from the PathfindingService.
 * Colliders are placed first and the physics stepped before the first read, because field edits
 * wait for a step.
 */
#include <gtest/gtest.h>

#include <string>

#include "physics_fixture.h"
#include "platform/pathfinding/obstacle_grid_builder.h"
#include "platform/pathfinding/pathfinding_service.h"

namespace sb::testing {
namespace {

constexpr int kWalls = 10;

class ObstacleGridTest : public PhysicsTest {
  protected:
    /// Rows from the top (highest y) down, '#' for blocked cells.
    static std::string Picture(const GridMap& map) {
        std::string out;
        // Cell y grows upward while text is read downward, so the highest row is written first: in
        // a map 4 high, row 3 comes out first and row 0 last.
        for (int y = map.Height() - 1; y >= 0; --y) {
            for (int x = 0; x < map.Width(); ++x) out += map.IsWalkable({x, y}) ? '.' : '#';
            out += '\n';
        }
        return out;
    }
    GridMap Rasterise(float cellSize = 1.0f) {
        StepPhysics();  // field edits take effect
        return ObstacleGridBuilder::Rasterise(World(), LayerMask::Only(kWalls), cellSize,
                                              {{0, 0}, {6, 4}});
    }
};

TEST_F(ObstacleGridTest, OnlyStaticSolidObstacleShapesBlockTheCellsInsideThem) {
    StaticBox("Tile", {0.5f, 0.5f}, {1, 1}, false, kWalls);  // exactly cell (0, 0)
    StaticBox("Bar", {3.0f, 3.5f}, {2, 1}, false, kWalls);   // cells (2..3, 3)
    auto& disc = StaticBox("Disc", {5.0f, 1.0f}, {1, 1}, false, kWalls);
    disc.SetEnabled(false);
    // The cell centres lie 0.71 from (5, 1), beyond the radius, yet all four cells are expected
    // blocked: a shape need not reach a cell's centre.
    disc.GetObject().AddComponent<CircleCollider2D>().SetRadius(0.6f);  // the cells around (5, 1)
    StaticBox("Zone", {2.5f, 0.5f}, {1, 1}, true, kWalls);              // a trigger
    StaticBox("Elsewhere", {3.5f, 1.5f}, {1, 1}, false, 0);             // another layer
    Mover("Crate", {1.5f, 2.5f}, {1, 1}, kWalls);                       // moves
    auto& pillar = Mover("Pillar", {0.5f, 3.5f}, {0.8f, 0.8f}, kWalls);
    pillar.SetBodyType(RigidbodyType2D::kStatic);  // a static body counts

    EXPECT_EQ(Picture(Rasterise()),
              "#.##..\n"
              "......\n"
              "....##\n"
              "#...##\n");
}

TEST_F(ObstacleGridTest, TurnedBoxBlocksTheCellsItCrosses) {
    // The beam runs along y = x - 1 from about (1.6, 0.6) to (4.4, 3.4), through the grid corners
    // (2, 1), (3, 2) and (4, 3). Its thickness makes it cross the cells on both sides of each
    // corner, hence the wide staircase.
    auto& box = StaticBox("Beam", {3, 2}, {4, 0.2f}, false, kWalls);
    box.GetObject().GetTransform().SetRotation(45.0f);
    EXPECT_EQ(Picture(Rasterise()),
              "...##.\n"
              "..###.\n"
              ".###..\n"
              ".##...\n");
    EXPECT_EQ(Picture(Rasterise(2.0f)),
              ".##\n"
              "##.\n");
}

TEST_F(ObstacleGridTest, BuilderHandsTheGridToThePathfindingServiceAtStart) {
    // A wall with a gap at the top, between two open halves.
    StaticBox("WallLow", {4.5f, 2.0f}, {1, 4}, false, kWalls);
    StaticBox("WallHigh", {4.5f, 5.5f}, {1, 1}, false, kWalls);
    SceneObject& o = Object("Grid", {0, 0});
    auto& builder = o.AddComponent<ObstacleGridBuilder>();
    builder.obstacleLayers = LayerMask::Only(kWalls);
    builder.cellSize = 0.5f;
    builder.margin = 4;
    // No Build call is made before this: the step starts the component, and the grid is there
    // afterwards.
    StepPhysics();

    const GridMap& grid = GetEngine().Service<PathfindingService>().Grid();
    EXPECT_FLOAT_EQ(grid.CellSize(), 0.5f);
    EXPECT_EQ(grid.Width(), (1 + 4) * 2);  // the walls' extent and two units on each side
    EXPECT_EQ(grid.Height(), (6 + 4) * 2);
    EXPECT_FALSE(grid.IsWalkable(grid.WorldToCell({4.5f, 1.0f})));
    EXPECT_TRUE(grid.IsWalkable(grid.WorldToCell({4.5f, 4.5f})));

    // With the grid's own bounds the wall stands on its lower edge: the way is the gap.
    builder.boundsMin = {2, 0};
    // The margin had left two open units under the wall, where a path could pass. These bounds are
    // 6 units high, which gives 12 rows of 0.5 and no room below.
    builder.boundsMax = {7, 6};
    builder.Build();
    EXPECT_EQ(GetEngine().Service<PathfindingService>().Grid().Height(), 12);
    const PathResult path =
        GetEngine().Service<PathfindingService>().FindPathNow({2.5f, 1}, {6.5f, 1});
    ASSERT_FALSE(path.error);
    bool throughGap = false;
    for (const Vector2& w : path.waypoints) throughGap |= w.y > 4.0f && w.y < 5.0f;
    EXPECT_TRUE(throughGap);
}

// The door and the post share cell (1, 0), which must stay blocked until both are gone, so taking
// one away cannot simply clear its cells.
TEST_F(ObstacleGridTest, BuiltGridFollowsStaticCollidersThatComeAndGo) {
    auto& door = StaticBox("Door", {1.0f, 0.5f}, {2, 1}, false, kWalls);  // cells (0..1, 0)
    StaticBox("Post", {1.5f, 0.5f}, {1, 1}, false, kWalls);               // cell (1, 0) too
    auto& crate = Mover("Crate", {4.5f, 0.5f}, {1, 1}, kWalls);           // moves: never blocks
    SceneObject& o = Object("Grid", {0, 0});
    auto& builder = o.AddComponent<ObstacleGridBuilder>();
    builder.obstacleLayers = LayerMask::Only(kWalls);
    builder.boundsMin = {0, 0};
    builder.boundsMax = {6, 2};
    StepPhysics();
    const GridMap& grid = GetEngine().Service<PathfindingService>().Grid();
    EXPECT_EQ(Picture(grid), "......\n##....\n");

    // The grid is read with no step in between, so switching a collider off or on must reach it at
    // once; the destroyed objects below are given a step first.
    door.GetObject().SetActive(false);  // opened: the post still holds its cell
    EXPECT_EQ(Picture(grid), "......\n.#....\n");
    door.GetObject().SetActive(true);
    EXPECT_EQ(Picture(grid), "......\n##....\n");
    door.SetEnabled(false);
    EXPECT_EQ(Picture(grid), "......\n.#....\n");
    GetEngine().Destroy(*GetEngine().Find("Post"));
    GetEngine().Destroy(crate.GetObject());
    StepPhysics();
    EXPECT_EQ(Picture(grid), "......\n......\n");
}

}  // namespace
}  // namespace sb::testing
