#pragma once

#include <vector>

#include "platform/pathfinding/grid_map.h"

namespace sb {

/// A path in grid cells: the start, every cell where the direction changes, and the goal.
struct GridPath {
    bool found = false;
    double length = 0.0;  ///< in cells: straight steps cost 1, diagonal ones sqrt(2)
    std::vector<GridCell> turningPoints;

    void Clear() {
        found = false;
        length = 0.0;
        turningPoints.clear();
    }
    /// Adds a cell, dropping the previous one when it lies on a straight run.
    void Append(GridCell c);
};

}  // namespace sb
