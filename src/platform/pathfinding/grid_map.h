#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace sb {

/// A cell of a grid map: x is the column, y the row.
struct GridCell {
    int x = 0;
    int y = 0;
    constexpr bool operator==(const GridCell&) const = default;
};

/// Walkable bits of a rectangular grid, with the cell size and world origin that map world
/// positions to cells. Cell (0, 0) has its lower-left corner at the origin; x grows with world x
/// and y with world y. Every change bumps Version() so that preprocessed data knows to rebuild.
class GridMap {
  public:
    /// Largest width or height accepted; jump tables store distances in 16 bits.
    static constexpr int kMaxSide = 32000;
    /// Largest cell count accepted (4096 x 4096). Search data takes about 22 bytes a cell, plus
    /// 32 for each scratch that searches it (16 more for one that also runs plain A*).
    static constexpr long long kMaxCells = 1LL << 24;

    GridMap() = default;
    /// All cells start blocked. cellSize <= 0 becomes 1. A side outside 0..kMaxSide, or more
    /// than kMaxCells cells, gives an empty grid: callers check sizes they read from files.
    GridMap(int width, int height, float cellSize = 1.0f, Vector2 origin = {});

    int Width() const { return width_; }
    int Height() const { return height_; }
    float CellSize() const { return cellSize_; }
    Vector2 Origin() const { return origin_; }
    std::uint64_t Version() const { return version_; }

    bool Contains(GridCell c) const {
        return c.x >= 0 && c.y >= 0 && c.x < width_ && c.y < height_;
    }
    /// False outside the grid.
    bool IsWalkable(GridCell c) const { return Contains(c) && walkable_[Index(c)] != 0; }
    /// Ignored outside the grid.
    void SetWalkable(GridCell c, bool walkable);
    int WalkableCount() const;
    /// One byte a cell, 1 where walkable, row after row.
    const std::vector<std::uint8_t>& Cells() const { return walkable_; }

    /// Row-major index of a cell inside the grid.
    int Index(GridCell c) const { return c.y * width_ + c.x; }

    /// The cell holding a world position; may lie outside the grid.
    GridCell WorldToCell(Vector2 world) const;
    /// World position of a cell's centre.
    Vector2 CellCentre(GridCell c) const;

  private:
    int width_ = 0;
    int height_ = 0;
    float cellSize_ = 1.0f;
    Vector2 origin_{};
    std::uint64_t version_ = 0;
    std::vector<std::uint8_t> walkable_;
};

}  // namespace sb
