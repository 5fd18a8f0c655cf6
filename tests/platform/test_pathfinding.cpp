/*
 * Checks grid path search by drawing small maps as text, running both search algorithms over them
 * and comparing the results with hand-worked lengths and turning points. Cell-level searches
 * prepare the pathfinder first and then have their path walked step by step, so a legal route and
 * an honest length are proved apart from optimality. On random maps one algorithm serves as the
 * reference for the other, and the simple open list does the same for the heap. The remaining
 * tests cover grid edits, search data reused between grids, world coordinates, and moving blocked
 * or outside endpoints to walkable cells.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/pathfinding/frontier_heap.h"
#include "platform/pathfinding/grid_direction.h"
#include "platform/pathfinding/grid_pathfinder.h"
#include "platform/pathfinding/open_list.h"

namespace sb {
namespace {

constexpr PathAlgorithm kAlgorithms[] = {PathAlgorithm::kJumpPoint, PathAlgorithm::kAStar};

/// Row 0 of the picture is y = 0; '#' is blocked, anything else walkable.
GridMap MapOf(const std::vector<std::string>& rows) {
    // The width comes from the first row alone, so later rows must be at least as long or the
    // lookup below reads past their end. An empty picture gives a 0 by 0 map.
    GridMap map(static_cast<int>(rows.empty() ? 0 : rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < map.Height(); ++y) {
        for (int x = 0; x < map.Width(); ++x) map.SetWalkable({x, y}, rows[y][x] != '#');
    }
    return map;
}

// Each call starts with a fresh scratch, so nothing carries over from an earlier query. Prepare
// runs before the search because FindCellPath is given the scratch directly.
GridPath CellPath(GridPathfinder& pathfinder, GridCell from, GridCell to, PathAlgorithm algorithm) {
    SearchScratch scratch;
    GridPath path;
    pathfinder.Prepare();
    pathfinder.FindCellPath(scratch, from, to, algorithm, path);
    return path;
}

/// Walks the path cell by cell: every step legal without corner cutting, every listed point a
/// real turn, and the steps adding up to the reported length.
void ExpectValidTurningPath(const GridMap& map, const GridPath& path, GridCell from, GridCell to) {
    // A failed ASSERT leaves only this helper, not the calling test, so callers in a loop go on to
    // their next case.
    ASSERT_TRUE(path.found);
    ASSERT_FALSE(path.turningPoints.empty());
    EXPECT_EQ(path.turningPoints.front(), from);
    EXPECT_EQ(path.turningPoints.back(), to);
    double length = 0.0;
    // No real direction may equal -1, so the first segment also checks that its step maps to a
    // valid direction.
    int previousDirection = -1;
    // A path whose start is its goal has one point, so this loop is skipped and the reported
    // length must be 0.
    for (std::size_t i = 1; i < path.turningPoints.size(); ++i) {
        const GridCell a = path.turningPoints[i - 1];
        const GridCell b = path.turningPoints[i];
        const int dx = b.x - a.x;
        const int dy = b.y - a.y;
        // The walk below relies on this: from (0,0) to (3,1) it would step by (1,1), reach (3,3)
        // and never land on the end cell.
        ASSERT_TRUE(dx == 0 || dy == 0 || std::abs(dx) == std::abs(dy))
            << "segment " << i << " is neither straight nor diagonal";
        // Reduces the offset to its sign: dx = -4 gives 0 - 1 = -1, and dx = 0 gives 0.
        const int sx = (dx > 0) - (dx < 0);
        const int sy = (dy > 0) - (dy < 0);
        // Two successive segments with the same direction would mean that the point between them
        // lies on a straight line and should not have been listed.
        const int direction = GridDirection::FromStep(sx, sy);
        EXPECT_NE(direction, previousDirection) << "point " << i - 1 << " is not a turn";
        previousDirection = direction;
        // The cell moves forward at the end of the body, and each cell is checked before it is
        // entered. The start cell itself is therefore not tested for being walkable.
        for (GridCell c = a; c != b;) {
            const GridCell next{c.x + sx, c.y + sy};
            ASSERT_TRUE(map.IsWalkable(next)) << next.x << "," << next.y;
            if (sx != 0 && sy != 0) {
                // A step from (0,0) to (1,1) needs both (1,0) and (0,1) open; one blocked side is
                // enough to forbid it.
                ASSERT_TRUE(map.IsWalkable({c.x + sx, c.y}) && map.IsWalkable({c.x, c.y + sy}))
                    << "corner cut at " << c.x << "," << c.y;
            }
            length += (sx != 0 && sy != 0) ? GridDirection::kSqrt2 : 1.0;
            c = next;
        }
    }
    EXPECT_NEAR(length, path.length, 1e-9);
}

// Lengths are in cells: 1 for a straight step and the square root of 2 for a diagonal one.
struct CornerCase {
    const char* name;
    std::vector<std::string> rows;
    GridCell from;
    GridCell to;
    double length;  // < 0: no path
};

TEST(PathfindingSearch, DiagonalsNeverCutCorners) {
    // In the first case (0,1) is blocked, so the diagonal is forbidden and the route goes through
    // (1,0) for a length of 2. Around the pillar, any diagonal that would shorten the way touches
    // the blocked centre, which leaves four straight steps.
    const CornerCase cases[] = {
        {"one side blocked", {"..", "#."}, {0, 0}, {1, 1}, 2.0},
        {"both sides blocked", {".#", "#."}, {0, 0}, {1, 1}, -1.0},
        {"around a pillar", {"...", ".#.", "..."}, {0, 0}, {2, 2}, 4.0},
        {"no squeezing between pillars", {"....", ".#..", "..#.", "...."}, {0, 3}, {3, 0}, 6.0},
        {"diagonal wall", {"..#", ".#.", "#.."}, {0, 0}, {2, 2}, -1.0},
    };
    for (const CornerCase& c : cases) {
        GridPathfinder pathfinder(MapOf(c.rows));
        for (PathAlgorithm algorithm : kAlgorithms) {
            SCOPED_TRACE(std::string(c.name) +
                         (algorithm == PathAlgorithm::kAStar ? " A*" : " JPS+"));
            const GridPath path = CellPath(pathfinder, c.from, c.to, algorithm);
            if (c.length < 0) {
                EXPECT_FALSE(path.found);
                continue;
            }
            // The helper shows that the path is legal and its length honest; only the comparison
            // after it shows that the path is the shortest.
            ExpectValidTurningPath(pathfinder.Grid(), path, c.from, c.to);
            EXPECT_NEAR(path.length, c.length, 1e-9);
        }
    }
}

TEST(PathfindingSearch, UnreachableGoalGivesAnErrorAndNoWaypoints) {
    GridPathfinder pathfinder(MapOf({
        ".....",
        ".###.",
        ".#.#.",
        ".###.",
        ".....",
    }));
    for (PathAlgorithm algorithm : kAlgorithms) {
        // The goal lies in cell (2,2), which is walkable but fully enclosed. It is not moved to
        // another cell, so the error must come from the search itself.
        const PathResult result = pathfinder.FindPath({0.5f, 0.5f}, {2.5f, 2.5f}, algorithm);
        EXPECT_TRUE(result.error);
        EXPECT_TRUE(result.waypoints.empty());
        EXPECT_EQ(result.length, 0.0);
    }
}

TEST(PathfindingSearch, ReturnsOnlyTheTurningPoints) {
    GridPathfinder pathfinder(MapOf({".......", ".......", ".......", "......."}));
    for (PathAlgorithm algorithm : kAlgorithms) {
        const GridPath straight = CellPath(pathfinder, {0, 1}, {6, 1}, algorithm);
        EXPECT_EQ(straight.turningPoints, (std::vector<GridCell>{{0, 1}, {6, 1}}));
        const GridPath bent = CellPath(pathfinder, {0, 0}, {6, 3}, algorithm);
        // A* may zigzag among equally short paths; the jump point search goes diagonal first.
        if (algorithm == PathAlgorithm::kJumpPoint) {
            // Three diagonal steps use up the height difference and three straight ones finish the
            // row, giving the length 3 + 3√2 checked below.
            EXPECT_EQ(bent.turningPoints, (std::vector<GridCell>{{0, 0}, {3, 3}, {6, 3}}));
        }
        ExpectValidTurningPath(pathfinder.Grid(), bent, {0, 0}, {6, 3});
        EXPECT_NEAR(bent.length, 3 + 3 * std::sqrt(2.0), 1e-9);
        const GridPath same = CellPath(pathfinder, {2, 2}, {2, 2}, algorithm);
        EXPECT_EQ(same.turningPoints, (std::vector<GridCell>{{2, 2}}));
        EXPECT_EQ(same.length, 0.0);
    }
}

// The jump point search must give A*'s optimal lengths; random maps with fixed seeds reach the
// odd corners (forced neighbours at grid edges, goals on diagonals, narrow gaps) that
// hand-drawn maps miss.
TEST(PathfindingSearch, JumpPointSearchMatchesAStarOnRandomMaps) {
    // The standard fixes this engine's sequence but not how uniform_real_distribution uses it, so
    // another standard library may produce different maps from the same seed.
    std::mt19937 random(20261223);
    const double densities[] = {0.0, 0.1, 0.2, 0.3, 0.45};
    int compared = 0;
    for (int round = 0; round < 400; ++round) {
        // Sizes run from 1 to 30, so strips one cell wide or high occur, where no diagonal step is
        // possible.
        const int width = 1 + static_cast<int>(random() % 30);
        const int height = 1 + static_cast<int>(random() % 30);
        const double density = densities[round % 5];
        GridMap map(width, height);
        std::vector<GridCell> open;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool walkable = std::uniform_real_distribution<>(0, 1)(random) >= density;
                map.SetWalkable({x, y}, walkable);
                if (walkable) open.push_back({x, y});
            }
        }
        // Without an open cell the modulo below would divide by zero.
        if (open.empty()) continue;
        GridPathfinder pathfinder(map);
        for (int query = 0; query < 8; ++query) {
            // Both ends are picked from walkable cells, so no snapping is needed. They may
            // coincide, which tests the path of a single point.
            const GridCell from = open[random() % open.size()];
            const GridCell to = open[random() % open.size()];
            SCOPED_TRACE("round " + std::to_string(round) + " from " + std::to_string(from.x) +
                         "," + std::to_string(from.y) + " to " + std::to_string(to.x) + "," +
                         std::to_string(to.y));
            const GridPath reference = CellPath(pathfinder, from, to, PathAlgorithm::kAStar);
            const GridPath jump = CellPath(pathfinder, from, to, PathAlgorithm::kJumpPoint);
            ASSERT_EQ(jump.found, reference.found);
            if (!reference.found) continue;
            ASSERT_NEAR(jump.length, reference.length, 1e-9);
            ExpectValidTurningPath(map, jump, from, to);
            ++compared;
        }
    }
    // At most 400 × 8 = 3200 queries can count. Without this floor the test could pass with hardly
    // any path compared.
    EXPECT_GT(compared, 1000);  // the generator really produced connected queries
}

// The jump point search's heap must pop exactly as the plain open list does, ties included,
// or its paths would stop being the ones the game was tuned on. Few distinct costs and depths
// make ties common; pushes and pops are mixed so that every heap shape is met.
TEST(PathfindingSearch, FrontierHeapPopsInTheOpenListsOrder) {
    std::mt19937 random(7);
    OpenList reference;
    FrontierHeap frontier;
    for (int step = 0; step < 20000; ++step) {
        // An empty list forces a push; otherwise about two steps in three push, so the queues grow
        // to several thousand entries while pops keep happening.
        if (reference.Empty() || random() % 3 != 0) {
            // Six costs and four depths give only 24 distinct pairs. Node numbers can repeat as
            // well, so neither queue may merge equal entries.
            const double f = 10.0 + static_cast<int>(random() % 6) * 0.5;
            const double depth = static_cast<int>(random() % 4) * GridDirection::kSqrt2;
            const int node = static_cast<int>(random() % 1000);
            reference.Push({f, static_cast<float>(depth), node});
            frontier.Push(FrontierHeap::Make(f, depth, node));
        } else {
            // Both queues pop within the same check, which keeps them in step. Comparing the node
            // is what exposes a different order among entries of equal cost.
            ASSERT_EQ(frontier.Pop(), reference.Pop().node) << "step " << step;
        }
        ASSERT_EQ(frontier.Size(), reference.Size());
    }
}

TEST(PathfindingSearch, ChangedCellsAreSeenByTheNextSearch) {
    GridPathfinder pathfinder(MapOf({
        ".....",
        ".###.",
        ".....",
    }));
    // The wall spans columns 1 to 3 and its ends forbid diagonals, so the way is one step out,
    // four across and one back.
    EXPECT_NEAR(pathfinder.FindPath({0.5f, 1.5f}, {4.5f, 1.5f}).length, 6.0, 1e-6);
    // Together with the blocked (2,1), these two cells close the whole of column 2 and separate
    // start from goal.
    pathfinder.SetWalkable({2, 0}, false);
    pathfinder.SetWalkable({2, 2}, false);
    EXPECT_TRUE(pathfinder.FindPath({0.5f, 1.5f}, {4.5f, 1.5f}).error);
    // Opening only the y = 2 side leaves a single route, which is why the second waypoint can be
    // checked exactly as the centre of cell (0,2).
    pathfinder.SetWalkable({2, 2}, true);
    const PathResult reopened = pathfinder.FindPath({0.5f, 1.5f}, {4.5f, 1.5f});
    EXPECT_FALSE(reopened.error);
    EXPECT_NEAR(reopened.length, 6.0, 1e-6);
    EXPECT_EQ(reopened.waypoints.front(), (Vector2{0.5f, 1.5f}));
    EXPECT_EQ(reopened.waypoints[1], (Vector2{0.5f, 2.5f}));
}

// A worker's scratch keeps its own copy of the search data between queries: it must follow
// every change of the grid it searches, and each of two grids searched in turn.
TEST(PathfindingSearch, AReusedScratchFollowsTheGridItSearches) {
    GridPathfinder open(MapOf({".....", ".....", "....."}));
    GridPathfinder walled(MapOf({".....", ".###.", "....."}));
    SearchScratch scratch;
    const Vector2 from{0.5f, 1.5f};
    const Vector2 to{4.5f, 1.5f};
    // The second round returns to a grid the scratch has already served, so data left over from
    // the other grid would show up as a wrong length.
    for (int round = 0; round < 2; ++round) {
        EXPECT_NEAR(open.FindPathWith(scratch, from, to).length, 4.0, 1e-6);
        EXPECT_NEAR(walled.FindPathWith(scratch, from, to).length, 6.0, 1e-6);
    }
    walled.SetWalkable({2, 0}, false);
    walled.SetWalkable({2, 2}, false);
    // After edits, Prepare is called before FindPathWith, whereas the tests using FindPath call it
    // straight after a change.
    walled.Prepare();
    EXPECT_TRUE(walled.FindPathWith(scratch, from, to).error);
    open.SetWalkable({2, 1}, false);
    open.Prepare();
    // With only (2,1) blocked, the route is a diagonal to (1,0), two straight steps to (3,0) and a
    // diagonal to the goal, about 4.83.
    EXPECT_NEAR(open.FindPathWith(scratch, from, to).length, 2.0 + 2.0 * std::sqrt(2.0), 1e-6);
}

// Grids set again (a level loaded again, a door shut again) take back the search data made for
// the same cells: each must still be searched as itself, cell size and origin included.
TEST(PathfindingSearch, AGridSetAgainIsSearchedAsItself) {
    const std::vector<std::string> walled = {".....", ".###.", "....."};
    const std::vector<std::string> gated = {".....", ".####", "....."};
    GridPathfinder pathfinder(MapOf(walled));
    const Vector2 from{0.5f, 1.5f};
    const Vector2 to{4.5f, 1.5f};
    for (int round = 0; round < 2; ++round) {
        // The shut goal (4,1) has open cells at equal distance above and below. The smaller y
        // wins, so the path ends at (4,0) after 1 + 4 steps.
        pathfinder.SetGrid(MapOf(gated));
        EXPECT_NEAR(pathfinder.FindPath(from, to).length, 5.0,
                    1e-6);  // to the open cell by the shut goal
        pathfinder.SetGrid(MapOf(walled));
        EXPECT_NEAR(pathfinder.FindPath(from, to).length, 6.0, 1e-6);
    }
    // The cells match the walled map, but they are 2 units wide and start at x = 10. Both query
    // points are cell centres, and six steps give 12; search data that ignored cell size would
    // report 6.
    GridMap twiceAsLarge(5, 3, 2.0f, {10.0f, 0.0f});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) twiceAsLarge.SetWalkable({x, y}, walled[y][x] != '#');
    pathfinder.SetGrid(twiceAsLarge);
    const PathResult large = pathfinder.FindPath({11.0f, 3.0f}, {19.0f, 3.0f});
    EXPECT_NEAR(large.length, 12.0, 1e-6);
    EXPECT_EQ(large.waypoints.front(), (Vector2{11.0f, 3.0f}));
    // Edits made after a grid was set again must take effect too, here by closing column 2.
    pathfinder.SetWalkable({2, 0}, false);
    pathfinder.SetWalkable({2, 2}, false);
    EXPECT_TRUE(pathfinder.FindPath({11.0f, 3.0f}, {19.0f, 3.0f}).error);
}

TEST(PathfindingWorld, WaypointsAreCellCentresAndLengthsInWorldUnits) {
    GridMap map(6, 4, 0.5f, {-2.0f, 1.0f});
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) map.SetWalkable({x, y}, true);
    }
    EXPECT_EQ(map.WorldToCell({-2.0f, 1.0f}), (GridCell{0, 0}));
    // (-1.01 + 2) / 0.5 = 1.98 falls in column 1, and (1.49 - 1) / 0.5 = 0.98 in row 0.
    EXPECT_EQ(map.WorldToCell({-1.01f, 1.49f}), (GridCell{1, 0}));
    // Just outside the origin the quotient is about -0.02, which must round down to -1; truncating
    // would wrongly give cell 0.
    EXPECT_EQ(map.WorldToCell({-2.01f, 0.99f}), (GridCell{-1, -1}));
    EXPECT_EQ(map.CellCentre({1, 2}), (Vector2{-1.25f, 2.25f}));

    GridPathfinder pathfinder(map);
    // The ends fall in columns 0 and 5, so the length is 5 × 0.5 = 2.5 between cell centres, not
    // the 2.8 between the points asked for.
    const PathResult result = pathfinder.FindPath({-1.9f, 1.1f}, {0.9f, 1.1f});
    ASSERT_FALSE(result.error);
    EXPECT_EQ(result.waypoints, (std::vector<Vector2>{{-1.75f, 1.25f}, {0.75f, 1.25f}}));
    EXPECT_NEAR(result.length, 2.5, 1e-6);
}

struct SnapCase {
    const char* name;
    std::vector<GridCell> walkable;
    GridCell query;
    GridCell expected;
};

// Nearest walkable cell by Euclidean distance between cell centres; ties to the smaller y, then
// the smaller x.
TEST(PathfindingSnapping, BlockedOrOutsideCellsMoveToTheNearestWalkableCell) {
    // A search by square rings cannot stop at its first hit: (7,7) is on ring 3 at about 4.24,
    // while (8,4) on ring 4 is only 4 away. In the last case the squared distances are near 10^12,
    // beyond a 32-bit integer.
    const SnapCase cases[] = {
        {"walkable stays", {{4, 4}}, {4, 4}, {4, 4}},
        {"next to a wall", {{5, 4}, {7, 4}}, {4, 4}, {5, 4}},
        {"tie goes to the lower row", {{4, 5}, {4, 3}}, {4, 4}, {4, 3}},
        {"then to the smaller x", {{5, 3}, {3, 3}, {3, 5}}, {4, 4}, {3, 3}},
        {"diagonal beats a farther ring", {{6, 6}, {7, 4}}, {4, 4}, {6, 6}},
        {"farther ring beats a ring corner", {{7, 7}, {8, 4}}, {4, 4}, {8, 4}},
        {"left of the grid", {{0, 2}, {1, 6}}, {-3, 6}, {1, 6}},
        {"far outside", {{8, 8}, {0, 0}}, {1000000, 999999}, {8, 8}},
    };
    for (const SnapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new map starts with its cells blocked, so only the listed ones are candidates.
        GridMap map(9, 9);
        for (GridCell w : c.walkable) map.SetWalkable(w, true);
        GridPathfinder pathfinder(map);
        EXPECT_EQ(pathfinder.NearestWalkable(c.query), c.expected);
    }
}

TEST(PathfindingSnapping, PathsStartAndEndAtTheSnappedCells) {
    GridPathfinder pathfinder(MapOf({
        "#####",
        "#...#",
        "#####",
    }));
    for (PathAlgorithm algorithm : kAlgorithms) {
        // The start lies in cell (-10,1), outside the grid, and snaps to (1,1). The end lies in
        // the wall cell (4,0) and snaps diagonally to (3,1).
        const PathResult result = pathfinder.FindPath({-10.0f, 1.5f}, {4.5f, 0.2f}, algorithm);
        ASSERT_FALSE(result.error);
        EXPECT_EQ(result.waypoints, (std::vector<Vector2>{{1.5f, 1.5f}, {3.5f, 1.5f}}));
        EXPECT_NEAR(result.length, 2.0, 1e-6);
    }
    const float nan = std::nanf("");
    // Converting NaN or 1e30 from float to int is undefined in C++, so such input needs handling
    // before the conversion. The test requires it still to end in a path, not an error.
    EXPECT_FALSE(pathfinder.FindPath({nan, nan}, {1e30f, -1e30f}).error);
}

TEST(PathfindingSnapping, GridWithoutWalkableCellsGivesAnError) {
    // Covers an empty map, a fully blocked one, one of 400 million cells and one with a negative
    // width; none offers a cell to snap to.
    for (GridMap map : {GridMap(), GridMap(3, 3), GridMap(20000, 20000), GridMap(-1, 5)}) {
        GridPathfinder pathfinder(map);
        EXPECT_FALSE(pathfinder.NearestWalkable({1, 1}).has_value());
        EXPECT_TRUE(pathfinder.FindPath({1.5f, 1.5f}, {0.5f, 0.5f}).error);
    }
}

}  // namespace
}  // namespace sb
