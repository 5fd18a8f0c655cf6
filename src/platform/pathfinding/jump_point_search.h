#pragma once

#include "platform/pathfinding/grid_path.h"
#include "platform/pathfinding/jump_table.h"
#include "platform/pathfinding/search_scratch.h"

namespace sb {

/// Optimal 8-connected search without corner cutting over a preprocessed jump table (JPS+):
/// A* whose successors are jump points, so long straight and diagonal runs cost one expansion.
///
/// Diagonal jump points are not put on the open list: a diagonal run is followed to its end at
/// once and the straight jump points seen from it become successors of the node it started
/// from (a diagonal-then-straight edge). The goal is found wherever a straight jump passes it,
/// including from the cell where a diagonal run crosses the goal's row or column.
class JumpPointSearch {
  public:
    explicit JumpPointSearch(const JumpTable& table) : table_(table) {}

    /// Fills `path` with the optimal path between two walkable cells, or found = false.
    void Find(GridCell start, GridCell goal, SearchScratch& scratch, GridPath& path) const;

  private:
    void Trace(SearchScratch& scratch, int goal, GridPath& path) const;

    const JumpTable& table_;
};

}  // namespace sb
