#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/pathfinding/jump_table.h"

namespace sb {

/// One cell as the jump point search sees it: its jumps and its search state side by side, so
/// that reaching a node and later expanding it read one cache line (two cells share a line).
struct alignas(32) JumpCell {
    std::int16_t jump[8];  ///< the table's jump distances, in direction order
    double g;              ///< cost so far
    std::int32_t parent;   ///< the node this one was reached from, -1 for none
    /// generation << 12 | the table's forced bits << 4 | closed << 3 | direction of the move
    /// that got here
    std::uint32_t stamp;

    bool Closed() const { return (stamp & 8u) != 0; }
    int Direction() const { return static_cast<int>(stamp & 7u); }
    unsigned ForcedBits() const { return (stamp >> 4) & 0xffu; }
    void Close() { stamp |= 8u; }
    void SetDirection(int d) { stamp = (stamp & ~7u) | static_cast<std::uint32_t>(d); }
};
static_assert(sizeof(JumpCell) == 32);

/// A search scratch's own copy of a jump table, with room for one search's state in each cell.
/// The copy is refreshed when a search meets a table with another fingerprint, and a node
/// whose generation differs from the current one is untouched in this query, so nothing needs
/// clearing between queries.
class JumpSearchCells {
  public:
    /// Makes the copy match the table: a full copy only when the table differs from the last
    /// one. Begin does this too; calling it beforehand keeps the copy out of a query.
    void Sync(const JumpTable& table) {
        if (fingerprint_ != table.Fingerprint() || cells_.size() != CountOf(table)) Copy(table);
    }
    /// Syncs with the table and starts a query.
    void Begin(const JumpTable& table) {
        Sync(table);
        if (++generation_ == kGenerations) {  // wrapped: old stamps could look current again
            for (JumpCell& c : cells_) c.stamp &= kKeptBits;
            generation_ = 1;
        }
    }

    /// The cell, its search state reset to unreached if this query has not touched it yet.
    JumpCell& Touch(std::int32_t index) {
        JumpCell& c = cells_[static_cast<std::size_t>(index)];
        if ((c.stamp >> kGenerationShift) != generation_) {
            c.g = std::numeric_limits<double>::infinity();
            c.parent = -1;
            c.stamp = (generation_ << kGenerationShift) | (c.stamp & kKeptBits);
        }
        return c;
    }
    /// The cell as left by this query; its search state is only valid if the query touched it.
    JumpCell& Cell(std::int32_t index) { return cells_[static_cast<std::size_t>(index)]; }
    const JumpCell& Cell(std::int32_t index) const {
        return cells_[static_cast<std::size_t>(index)];
    }
    JumpCell* Data() { return cells_.data(); }

  private:
    static constexpr int kGenerationShift = 12;
    static constexpr std::uint32_t kGenerations = 1u << (32 - kGenerationShift);
    static constexpr std::uint32_t kKeptBits = 0xff0u;  // the forced bits

    static std::size_t CountOf(const JumpTable& table) {
        return static_cast<std::size_t>(table.CellCount());
    }
    void Copy(const JumpTable& table);

    std::vector<JumpCell> cells_;
    std::uint64_t fingerprint_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace sb
