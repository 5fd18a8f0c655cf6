#pragma once

#include <cstdint>
#include <vector>

#include "platform/pathfinding/grid_map.h"

namespace sb {

/// Preprocessed jump distances of a grid for Jump Point Search with no corner cutting.
///
/// For each walkable cell and each of the eight directions the table holds how far a jump
/// travels: a positive k means the k-th cell along the direction is a jump point; zero or a
/// negative -k means the jump meets a wall (or the grid's edge) after k free steps.
///
/// A straight jump stops at a cell with a forced neighbour: a side cell that is free while the
/// side cell one step back is blocked, so the only optimal way around that corner is through
/// this cell. A diagonal jump stops at a cell from which either of its straight parts finds a
/// jump point. A diagonal step needs both cells beside it free.
class JumpTable {
  public:
    JumpTable() = default;
    explicit JumpTable(const GridMap& map) { Build(map); }

    /// Recomputes everything for the map; O(cells).
    void Build(const GridMap& map);
    /// The map version the table was built from.
    std::uint64_t BuiltVersion() const { return version_; }
    /// Whether the table was built from cells just like `map`'s, whatever its version.
    bool Matches(const GridMap& map) const;
    /// Takes the version of `map`, which the table Matches, as the one it was built from.
    void Adopt(const GridMap& map) { version_ = map.Version(); }

    int Width() const { return width_; }
    int Height() const { return height_; }
    int CellCount() const { return width_ * height_; }

    /// Jump distance from a cell (row-major index) in a direction; see the class comment.
    int Distance(int index, int direction) const { return Plane(direction)[Padded(index)]; }
    /// Whether a cell (row-major index) is walkable.
    bool Walkable(int index) const { return walkable_[Padded(index)] != 0; }
    /// A cell's forced neighbours: two bits per straight direction d (bit d for the side d + 90
    /// degrees, bit d + 1 for d - 90), set when that side cell is a forced neighbour of a cell
    /// entered moving along d.
    unsigned ForcedBits(int index) const { return forced_[Padded(index)]; }

    /// The tables by padded position, for reading them row by row: cell (x, y) is at
    /// PaddedAt(x, y), rows are Stride() apart, and a border one cell wide surrounds them.
    int Stride() const { return stride_; }
    int PaddedAt(int x, int y) const { return (y + 1) * stride_ + x + 1; }
    /// One direction's jump distances.
    const std::int16_t* Plane(int direction) const {
        return planes_.data() + static_cast<std::size_t>(direction) * walkable_.size();
    }
    /// Every cell's forced bits.
    const std::uint8_t* Forced() const { return forced_.data(); }
    /// Directions (bit mask) worth following from a cell entered by a straight move.
    unsigned StraightSuccessors(int index, int direction) const {
        return StraightSuccessorsOf(ForcedBits(index), direction);
    }
    /// The same from a cell's forced bits.
    static unsigned StraightSuccessorsOf(unsigned forcedBits, int direction) {
        const unsigned sides = (forcedBits >> direction) & 3u;
        // The side cell and the diagonal past it are reachable optimally only from here.
        static constexpr unsigned kSideMasks[4] = {0u, 0x06u, 0xc0u, 0xc6u};
        const unsigned turned = kSideMasks[sides];
        return (1u << direction) | ((turned << direction | turned >> (8 - direction)) & 0xffu);
    }
    /// Whether two walkable cells (row-major indices) are joined by some path. Diagonal steps
    /// need both cells beside them free, so the cells joined by straight steps alone are the
    /// same as those joined by any path.
    bool Connected(int a, int b) const { return component_[a] == component_[b]; }
    /// A digest of the walkable cells the table was built from: tables with the same
    /// fingerprint hold the same jumps, so copies of them can be checked cheaply.
    std::uint64_t Fingerprint() const { return fingerprint_; }

  private:
    int Padded(int index) const { return (index / width_ + 1) * stride_ + index % width_ + 1; }
    bool Free(int x, int y) const { return walkable_[PaddedAt(x, y)] != 0; }
    void FindForcedNeighbours();
    void BuildJumps();
    template <int kDirection>
    void BuildDirection();
    void LabelComponents();
    std::uint64_t Digest() const;

    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    std::uint64_t version_ = 0;
    std::uint64_t fingerprint_ = 0;
    int step_[8] = {};  // from a cell to its neighbour in each direction, in walkable_
    // The padded layout throughout: a blocked border one cell wide, which the jumps read as
    // walls, round the rows.
    std::vector<std::uint8_t> walkable_;
    // Each direction's jump distances, a plane of the padded layout for each, in direction
    // order; a cell's jump reads its neighbour's at a fixed offset in the same plane.
    std::vector<std::int16_t> planes_;
    // Per cell, two bits per straight direction d: the side cells d + 90 and d - 90 degrees
    // that are forced neighbours when the cell is entered moving along d.
    std::vector<std::uint8_t> forced_;
    std::vector<std::int32_t> component_;  // per cell (row-major); -1 for blocked cells
};

}  // namespace sb
