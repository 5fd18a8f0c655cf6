#pragma once

#include <vector>

#include "platform/core/math.h"

namespace sb {

/// Outcome of a path request.
struct PathResult {
    /// Set when there is no path: the grid has no walkable cell, or start and goal (after moving
    /// each to its nearest walkable cell) are not connected.
    bool error = true;
    /// World positions of the cell centres where the optimal path turns, start and goal included.
    std::vector<Vector2> waypoints;
    /// Length of the path in world units.
    double length = 0.0;
};

}  // namespace sb
