/*
 * Holds the walkable grid and converts between world positions and cells. Refused sizes become an
 * empty grid, on which every cell counts as outside, and the version moves on real changes alone.
 */
#include "platform/pathfinding/grid_map.h"

#include <algorithm>
#include <cmath>

namespace sb {

namespace {

// The product is taken in 64 bits. Both limits matter: 32000 x 600 passes the side test but has
// 19,200,000 cells, above the 16,777,216 allowed.
bool Fits(int width, int height) {
    return width >= 0 && height >= 0 && width <= GridMap::kMaxSide && height <= GridMap::kMaxSide &&
           static_cast<long long>(width) * height <= GridMap::kMaxCells;
}

}  // namespace

GridMap::GridMap(int width, int height, float cellSize, Vector2 origin)
    : width_(Fits(width, height) ? width : 0),
      height_(Fits(width, height) ? height : 0),
      cellSize_(cellSize > 0.0f && std::isfinite(cellSize) ? cellSize : 1.0f),
      origin_(origin),
      walkable_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0) {}

void GridMap::SetWalkable(GridCell c, bool walkable) {
    if (!Contains(c)) return;
    std::uint8_t& bit = walkable_[Index(c)];
    const std::uint8_t value = walkable ? 1 : 0;
    // Writing the value a cell already has keeps the version, so search data stays current.
    if (bit == value) return;
    bit = value;
    ++version_;
}

int GridMap::WalkableCount() const {
    return static_cast<int>(std::count(walkable_.begin(), walkable_.end(), std::uint8_t{1}));
}

GridCell GridMap::WorldToCell(Vector2 world) const {
    // Clamp before converting so that huge or non-finite positions stay well-defined.
    constexpr double kFar = 1e9;
    auto toCell = [&](float value, float origin) {
        // Floor rather than truncation: with cell size 1 and origin 0, position -0.5 belongs to
        // cell -1, not 0.
        const double cell = std::floor((static_cast<double>(value) - origin) / cellSize_);
        // NaN passes through clamp, and converting it to int is undefined, so it becomes cell 0
        // here.
        if (std::isnan(cell)) return 0;
        return static_cast<int>(std::clamp(cell, -kFar, kFar));
    };
    return {toCell(world.x, origin_.x), toCell(world.y, origin_.y)};
}

Vector2 GridMap::CellCentre(GridCell c) const {
    return {origin_.x + (static_cast<float>(c.x) + 0.5f) * cellSize_,
            origin_.y + (static_cast<float>(c.y) + 0.5f) * cellSize_};
}

}  // namespace sb
