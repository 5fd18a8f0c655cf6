/*
 * Builds a path's turning points one cell at a time, ignoring a repeated cell.
 */
#include "platform/pathfinding/grid_path.h"

namespace sb {

namespace {

int Sign(int v) {
    return (v > 0) - (v < 0);
}

// Compares signs only, so both legs must be straight or exactly diagonal: (0, 0), (2, 1), (3, 3)
// would pass as one direction.
bool SameDirection(GridCell a, GridCell b, GridCell c) {
    return Sign(b.x - a.x) == Sign(c.x - b.x) && Sign(b.y - a.y) == Sign(c.y - b.y);
}

}  // namespace

void GridPath::Append(GridCell c) {
    const std::size_t n = turningPoints.size();
    if (n > 0 && turningPoints[n - 1] == c) return;
    if (n >= 2 && SameDirection(turningPoints[n - 2], turningPoints[n - 1], c)) {
        turningPoints[n - 1] = c;
        return;
    }
    turningPoints.push_back(c);
}

}  // namespace sb
