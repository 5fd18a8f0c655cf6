/*
 * Runs A* over a padded copy of the map's walkable bytes. Build has to run first, because it sets
 * the row stride and the eight index offsets that Find steps with. Find keeps all per-query state
 * in the caller's scratch and leaves this object unchanged. When the goal is popped, Trace follows
 * the parent links back and hands the cells to GridPath::Append, which keeps the turns.
 */
#include "platform/pathfinding/a_star_search.h"

#include <algorithm>

#include "platform/pathfinding/grid_direction.h"

namespace sb {

using D = GridDirection;

void AStarSearch::Build(const GridMap& map) {
    stride_ = map.Width() + 2;
    rows_ = map.Height() + 2;
    version_ = map.Version();
    // The border stays 0, so every neighbour of a walkable cell is a valid index and Find needs no
    // bounds test. A 3 x 2 map gets stride 5 and 20 entries, with cell (0, 0) at index 6.
    walkable_.assign(static_cast<std::size_t>(stride_) * rows_, 0);
    const std::uint8_t* cells = map.Cells().data();
    for (int y = 0; y < map.Height(); ++y) {
        std::copy_n(cells + static_cast<std::size_t>(y) * map.Width(), map.Width(),
                    walkable_.begin() + Padded({0, y}));
    }
    for (int d = 0; d < 8; ++d) offset_[d] = D::kDy[d] * stride_ + D::kDx[d];
}

void AStarSearch::Find(GridCell start, GridCell goal, SearchScratch& scratch,
                       GridPath& path) const {
    path.Clear();
    if (!Inside(start) || !Inside(goal)) return;
    const int startIndex = Padded(start);
    const int goalIndex = Padded(goal);
    if (!walkable_[startIndex] || !walkable_[goalIndex]) return;

    scratch.Begin(walkable_.size());
    scratch.Touch(startIndex).g = 0.0;
    OpenList& open = scratch.Open();
    open.Push({D::Octile(goal.x - start.x, goal.y - start.y), 0.0f, startIndex});
    while (!open.Empty()) {
        const OpenList::Entry e = open.Pop();
        SearchNode& node = scratch.Touch(e.node);
        if (node.Closed()) continue;  // stale entry
        node.Close();
        if (e.node == goalIndex) {
            Trace(scratch, goalIndex, path);
            return;
        }
        for (int d = 0; d < 8; ++d) {
            const int next = e.node + offset_[d];
            if (!walkable_[next]) continue;
            double cost = 1.0;
            if (D::IsDiagonal(d)) {
                // Turning by 1 and by 7 gives the straight moves on both sides of the diagonal:
                // for d = 1 they are 2 and 0.
                if (!walkable_[e.node + offset_[D::Turn(d, 1)]] ||
                    !walkable_[e.node + offset_[D::Turn(d, 7)]]) {
                    continue;
                }
                cost = D::kSqrt2;
            }
            const double g = node.g + cost;
            SearchNode& n = scratch.Touch(next);
            // A cheaper route is pushed beside the cell's older entry, which is skipped when
            // popped because the node is closed by then.
            if (n.Closed() || g >= n.g) continue;
            n.g = g;
            n.parent = e.node;
            const GridCell c = CellOf(next);
            open.Push({g + D::Octile(goal.x - c.x, goal.y - c.y), static_cast<float>(g), next});
        }
    }
}

void AStarSearch::Trace(const SearchScratch& scratch, int goal, GridPath& path) const {
    std::vector<GridCell> cells;
    // The start ends the walk: its g of 0 can't be improved, so it never gets a parent.
    for (int i = goal; i >= 0; i = scratch.Node(i).parent) cells.push_back(CellOf(i));
    std::reverse(cells.begin(), cells.end());
    for (GridCell c : cells) path.Append(c);
    path.found = true;
    path.length = scratch.Node(goal).g;
}

}  // namespace sb
