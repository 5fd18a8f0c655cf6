#pragma once

#include <cstdint>
#include <vector>

#include "platform/pathfinding/grid_path.h"
#include "platform/pathfinding/search_scratch.h"

namespace sb {

/// Textbook A* over the eight neighbours of each cell with octile costs and the octile
/// heuristic; a diagonal step needs both cells beside it free. Kept as the reference the jump
/// point search is checked and measured against.
class AStarSearch {
  public:
    AStarSearch() = default;
    explicit AStarSearch(const GridMap& map) { Build(map); }

    /// Copies the walkable cells of the map; call again after the map changes.
    void Build(const GridMap& map);
    std::uint64_t BuiltVersion() const { return version_; }

    /// Fills `path` with the optimal path between two walkable cells, or found = false.
    void Find(GridCell start, GridCell goal, SearchScratch& scratch, GridPath& path) const;

  private:
    bool Inside(GridCell c) const {
        return c.x >= 0 && c.y >= 0 && c.x < stride_ - 2 && c.y < rows_ - 2;
    }
    int Padded(GridCell c) const { return (c.y + 1) * stride_ + c.x + 1; }
    GridCell CellOf(int padded) const { return {padded % stride_ - 1, padded / stride_ - 1}; }
    void Trace(const SearchScratch& scratch, int goal, GridPath& path) const;

    int stride_ = 0;
    int rows_ = 0;
    std::uint64_t version_ = 0;
    std::vector<std::uint8_t> walkable_;  // with a blocked border one cell wide
    int offset_[8] = {};
};

}  // namespace sb
