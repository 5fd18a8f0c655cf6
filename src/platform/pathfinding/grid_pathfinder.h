#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/pathfinding/a_star_search.h"
#include "platform/pathfinding/grid_map.h"
#include "platform/pathfinding/jump_table.h"
#include "platform/pathfinding/path_result.h"
#include "platform/pathfinding/search_scratch.h"

namespace sb {

enum class PathAlgorithm {
    kJumpPoint,  ///< jump point search over the preprocessed table (the default)
    kAStar,      ///< plain A*, for reference
};

/// Grid, preprocessed search data and the rules that turn world positions into a path.
///
/// Start and goal: a position maps to the cell that holds it. A cell that is outside the grid or
/// blocked is replaced by the nearest walkable cell, by Euclidean distance between cell centres;
/// on a tie the lower row (smaller y) wins, then the smaller x. Both ends are moved this way
/// independently, so the result is an error only when the grid has no walkable cell or the two
/// cells are not connected.
class GridPathfinder {
  public:
    GridPathfinder() = default;
    explicit GridPathfinder(GridMap map) { SetGrid(std::move(map)); }

    /// Replaces the grid and rebuilds the search data; a grid whose walkable cells are those
    /// of one searched recently gets that one's table back instead (levels are loaded again
    /// and again, doors open and close).
    void SetGrid(GridMap map);
    const GridMap& Grid() const { return map_; }
    /// Changes one cell; the search data is rebuilt before the next search.
    void SetWalkable(GridCell c, bool walkable) { map_.SetWalkable(c, walkable); }
    /// Rebuilds the search data if the grid changed since the last build. FindPathWith needs this
    /// to have run after the last change; FindPath calls it itself.
    void Prepare();
    bool Prepared() const;

    /// The nearest walkable cell to `c` (the rule in the class comment); none on an empty grid.
    std::optional<GridCell> NearestWalkable(GridCell c) const;

    /// Optimal path between two world positions, using this object's own scratch memory.
    PathResult FindPath(Vector2 from, Vector2 to,
                        PathAlgorithm algorithm = PathAlgorithm::kJumpPoint);
    /// The same with caller-owned scratch memory; safe to call from several threads at once,
    /// each with its own scratch, while nothing changes the grid.
    PathResult FindPathWith(SearchScratch& scratch, Vector2 from, Vector2 to,
                            PathAlgorithm algorithm = PathAlgorithm::kJumpPoint) const;
    /// Cell-level form of FindPathWith: length in cells, turning points as cells.
    void FindCellPath(SearchScratch& scratch, GridCell from, GridCell to, PathAlgorithm algorithm,
                      GridPath& path) const;

  private:
    /// Built from the map as it is now.
    bool JumpTableCurrent() const;
    void BuildJumpTable();
    /// Moves a kept table matching the map into use; false when none does.
    bool TakeKeptTable();
    /// Keeps the table in use for a later grid with the same cells.
    void KeepTable();
    bool AStarCurrent() const;

    /// Tables kept, most recent last, and the most cells they may hold in all.
    static constexpr std::size_t kKeptTables = 8;
    static constexpr long long kKeptCells = 1LL << 18;

    GridMap map_;
    JumpTable jumps_;
    std::vector<JumpTable> kept_;
    AStarSearch astar_;
    SearchScratch scratch_;
};

}  // namespace sb
