#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/pathfinding/frontier_heap.h"
#include "platform/pathfinding/grid_map.h"
#include "platform/pathfinding/grid_path.h"
#include "platform/pathfinding/jump_search_cells.h"
#include "platform/pathfinding/open_list.h"

namespace sb {

/// Per-node state of one search, 16 bytes so that more of the grid stays in cache.
struct SearchNode {
    double g;
    std::int32_t parent;
    std::uint32_t stamp;  ///< generation << 4 | closed << 3 | direction of the move that got here

    bool Closed() const { return (stamp & 8u) != 0; }
    int Direction() const { return static_cast<int>(stamp & 7u); }
    void Close() { stamp |= 8u; }
    void SetDirection(int d) { stamp = (stamp & ~7u) | static_cast<std::uint32_t>(d); }
};

/// Working memory of a search, reused across queries. A node whose generation differs from the
/// current one is untouched in this query, so nothing needs clearing between queries. One
/// scratch serves one search at a time: give each worker thread its own.
class SearchScratch {
  public:
    /// Starts a plain A* query over nodes 0..nodeCount-1.
    void Begin(std::size_t nodeCount) {
        if (nodes_.size() < nodeCount) nodes_.resize(nodeCount, SearchNode{0.0, -1, 0});
        if (++generation_ == kGenerations) {  // wrapped: old stamps could look current again
            for (SearchNode& n : nodes_) n.stamp = 0;
            generation_ = 1;
        }
        open_.Clear();
    }

    /// The node, reset to unreached if this query has not touched it yet.
    SearchNode& Touch(std::int32_t index) {
        SearchNode& n = nodes_[static_cast<std::size_t>(index)];
        if ((n.stamp >> 4) != generation_) {
            n = SearchNode{std::numeric_limits<double>::infinity(), -1, generation_ << 4};
        }
        return n;
    }
    /// The node as left by this query; only valid for nodes it touched.
    const SearchNode& Node(std::int32_t index) const {
        return nodes_[static_cast<std::size_t>(index)];
    }

    /// The plain A* open list.
    OpenList& Open() { return open_; }
    /// The jump point search's open list and its copy of the jump table.
    FrontierHeap& Frontier() { return frontier_; }
    JumpSearchCells& JumpCells() { return jumpCells_; }
    /// Room for a query's path in cells, kept between queries.
    GridPath& CellPath() { return cellPath_; }

  private:
    static constexpr std::uint32_t kGenerations = 1u << 28;

    std::vector<SearchNode> nodes_;
    std::uint32_t generation_ = 0;
    OpenList open_;
    FrontierHeap frontier_;
    JumpSearchCells jumpCells_;
    GridPath cellPath_;
};

}  // namespace sb
