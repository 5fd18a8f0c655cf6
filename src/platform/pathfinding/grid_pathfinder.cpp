/*
 * Turns two positions into a path: each end is mapped to a cell, moved to the nearest walkable
 * one, and the pair is searched with the jump table or plain A*. Both kinds of search data are
 * checked against the map's version. Prepare and SetGrid refresh them, while the const searches
 * just check and report no path when they are out of date. Jump tables that are replaced go into a
 * small store, from which a later grid with the same cells can take them back.
 */
#include "platform/pathfinding/grid_pathfinder.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "platform/pathfinding/jump_point_search.h"

namespace sb {

// Rebuilds without asking the version checks: a version counts the changes of one map, so a new
// grid may carry the same number as the old one.
void GridPathfinder::SetGrid(GridMap map) {
    map_ = std::move(map);
    BuildJumpTable();
    astar_.Build(map_);
}

void GridPathfinder::Prepare() {
    if (!JumpTableCurrent()) BuildJumpTable();
    if (!AStarCurrent()) astar_.Build(map_);
}

// The own scratch's copy of the table is made here, with the table, rather than by the first
// search after a change.
void GridPathfinder::BuildJumpTable() {
    // Keeping comes first because both ways of refilling jumps_ overwrite it. The table just kept
    // may be the one taken back, as when a cell is changed and restored between two searches.
    KeepTable();
    if (!TakeKeptTable()) jumps_.Build(map_);
    scratch_.JumpCells().Sync(jumps_);
}

bool GridPathfinder::TakeKeptTable() {
    for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
        if (!it->Matches(map_)) continue;
        jumps_ = std::move(*it);
        // A reverse iterator's base() points one element past it, so next(it).base() is the
        // forward iterator to the entry just moved from.
        kept_.erase(std::next(it).base());
        jumps_.Adopt(map_);
        return true;
    }
    return false;
}

void GridPathfinder::KeepTable() {
    // A table above the whole budget is left in place to be overwritten. One of 512 x 512 cells
    // fills the budget exactly, so it is kept but pushes out all others.
    if (jumps_.CellCount() == 0 || jumps_.CellCount() > kKeptCells) return;
    kept_.push_back(std::move(jumps_));
    jumps_ = JumpTable();
    long long cells = 0;
    for (const JumpTable& table : kept_) cells += table.CellCount();
    // Drops the oldest first. The loop ends before reaching the table just added, which fits both
    // limits on its own.
    while (kept_.size() > kKeptTables || cells > kKeptCells) {
        cells -= kept_.front().CellCount();
        kept_.erase(kept_.begin());
    }
}

bool GridPathfinder::Prepared() const {
    return JumpTableCurrent() && AStarCurrent();
}

bool GridPathfinder::JumpTableCurrent() const {
    return jumps_.BuiltVersion() == map_.Version() &&
           jumps_.CellCount() == map_.Width() * map_.Height();
}

bool GridPathfinder::AStarCurrent() const {
    return astar_.BuiltVersion() == map_.Version();
}

namespace {

// Lexicographic order of (squared distance, y, x): the snapping rule's preference.
struct Candidate {
    // Needs 64 bits: WorldToCell can return coordinates near 1e9, whose squares add up to about
    // 2e18.
    std::int64_t distance2;
    GridCell cell;
    bool Beats(const Candidate& o) const {
        if (distance2 != o.distance2) return distance2 < o.distance2;
        if (cell.y != o.cell.y) return cell.y < o.cell.y;
        return cell.x < o.cell.x;
    }
};

}  // namespace

std::optional<GridCell> GridPathfinder::NearestWalkable(GridCell c) const {
    if (map_.IsWalkable(c)) return c;
    const int w = map_.Width();
    const int h = map_.Height();
    if (w == 0 || h == 0) return std::nullopt;
    // Rings of growing Chebyshev radius r hold cells at Euclidean distance >= r, so once a
    // candidate is found only rings with r * r <= its squared distance can still beat it.
    const std::int64_t cx = c.x;
    const std::int64_t cy = c.y;
    // Distance from c to the grid along each axis, 0 when c is within its range. With w = 10,
    // column 12 gives 3 and column -5 gives 5.
    const std::int64_t gapX = std::max<std::int64_t>({0, -cx, cx - (w - 1)});
    const std::int64_t gapY = std::max<std::int64_t>({0, -cy, cy - (h - 1)});
    const std::int64_t last =
        std::max({cx, w - 1 - cx, cy, h - 1 - cy, std::int64_t{0}});  // ring past every cell
    std::optional<Candidate> best;
    auto consider = [&](std::int64_t x, std::int64_t y) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        const GridCell cell{static_cast<int>(x), static_cast<int>(y)};
        if (!map_.IsWalkable(cell)) return;
        const Candidate candidate{(x - cx) * (x - cx) + (y - cy) * (y - cy), cell};
        if (!best || candidate.Beats(*best)) best = candidate;
    };
    // Smaller rings lie wholly outside the grid, and ring 0 is c itself, already tested above.
    for (std::int64_t r = std::max<std::int64_t>({1, gapX, gapY}); r <= last; ++r) {
        // A ring with r * r equal to the best distance is still scanned, since a tie can win by
        // row: after a hit at offset (3, 4), offset (0, -5) in ring 5 is also at 25 and beats it.
        if (best && r * r > best->distance2) break;
        const std::int64_t x0 = std::max<std::int64_t>(cx - r, 0);
        const std::int64_t x1 = std::min<std::int64_t>(cx + r, w - 1);
        for (std::int64_t x = x0; x <= x1; ++x) {
            consider(x, cy - r);
            consider(x, cy + r);
        }
        // The corners belong to the rows scanned above, so the side columns stop one cell short at
        // both ends.
        const std::int64_t y0 = std::max<std::int64_t>(cy - r + 1, 0);
        const std::int64_t y1 = std::min<std::int64_t>(cy + r - 1, h - 1);
        for (std::int64_t y = y0; y <= y1; ++y) {
            consider(cx - r, y);
            consider(cx + r, y);
        }
    }
    if (!best) return std::nullopt;
    return best->cell;
}

PathResult GridPathfinder::FindPath(Vector2 from, Vector2 to, PathAlgorithm algorithm) {
    Prepare();
    return FindPathWith(scratch_, from, to, algorithm);
}

PathResult GridPathfinder::FindPathWith(SearchScratch& scratch, Vector2 from, Vector2 to,
                                        PathAlgorithm algorithm) const {
    // This path lives in the scratch and is overwritten by its next query, so the result gets its
    // own waypoints.
    GridPath& cells = scratch.CellPath();
    FindCellPath(scratch, map_.WorldToCell(from), map_.WorldToCell(to), algorithm, cells);
    PathResult result;
    if (!cells.found) return result;
    result.error = false;
    // Cell lengths are scaled to world units: 3 straight steps with cell size 0.5 give 1.5.
    result.length = cells.length * map_.CellSize();
    result.waypoints.reserve(cells.turningPoints.size());
    for (GridCell c : cells.turningPoints) result.waypoints.push_back(map_.CellCentre(c));
    return result;
}

void GridPathfinder::FindCellPath(SearchScratch& scratch, GridCell from, GridCell to,
                                  PathAlgorithm algorithm, GridPath& path) const {
    path.Clear();
    const std::optional<GridCell> start = NearestWalkable(from);
    const std::optional<GridCell> goal = NearestWalkable(to);
    // A const search can't rebuild stale data, so it leaves the cleared path, with found = false.
    if (!start || !goal || !Prepared()) return;
    if (algorithm == PathAlgorithm::kAStar) {
        astar_.Find(*start, *goal, scratch, path);
    } else {
        JumpPointSearch(jumps_).Find(*start, *goal, scratch, path);
    }
}

}  // namespace sb
