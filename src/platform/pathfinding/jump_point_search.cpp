#include "platform/pathfinding/jump_point_search.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>

#include "platform/pathfinding/grid_direction.h"

namespace sb {

using D = GridDirection;

namespace {

int Sign(int v) {
    return (v > 0) - (v < 0);
}

/// Row of a row-major cell index by one multiplication: exact for every index below 2^24 and
/// every width up to 2^15, since the rounding error of the reciprocal stays under 1 / width.
class RowOf {
  public:
    explicit RowOf(int width) : reciprocal_((std::uint64_t{1} << kShift) / width + 1) {}
    int operator()(int index) const {
        return static_cast<int>((static_cast<std::uint64_t>(index) * reciprocal_) >> kShift);
    }

  private:
    static constexpr int kShift = 40;
    std::uint64_t reciprocal_;
};

/// One query's state. Everything lives in this file so that the compiler can inline the whole
/// search loop into one function; each direction's scan is compiled on its own, its steps
/// known constants.
class Query {
  public:
    Query(const JumpTable& table, SearchScratch& scratch, GridCell goal)
        : cells_(scratch.JumpCells()),
          open_(scratch.Frontier()),
          width_(table.Width()),
          rowOf_(table.Width()),
          goalX_(goal.x),
          goalY_(goal.y),
          goal_(goal.y * table.Width() + goal.x) {
        for (int d = 0; d < 8; ++d) steps_[d] = D::kDy[d] * width_ + D::kDx[d];
    }

    /// Searches from the start until the goal is closed; false when it cannot be reached.
    bool Run(int start) {
        cells_.Touch(start).g = 0.0;
        const int startY = rowOf_(start);
        const int startX = start - startY * width_;
        open_.Push(FrontierHeap::Make(D::Octile(goalX_ - startX, goalY_ - startY), 0.0, start));
        while (!open_.Empty()) {
            const int index = open_.Pop();
            // The next node is likely the new top: fetch what expanding it reads while this
            // one is expanded.
            if (!open_.Empty()) __builtin_prefetch(&cells_.Cell(open_.Top()));
            JumpCell& node = cells_.Cell(index);  // touched when it was pushed
            if (node.Closed()) continue;          // stale entry
            node.Close();
            if (index == goal_) return true;
            // Every node but the start (and the goal) is entered by a straight move, since
            // diagonal runs are followed through at once.
            const unsigned directions = node.parent < 0 ? 0xffu
                                                        : JumpTable::StraightSuccessorsOf(
                                                              node.ForcedBits(), node.Direction());
            PrefetchJumpEnds(node, index, directions);
            const int y = rowOf_(index);
            Expand({index - y * width_, y, index}, node.g, directions);
        }
        return false;
    }

  private:
    // Starts loading the cells the node's jumps end on, all at once, so that the scans that
    // follow wait for one memory latency rather than one each. A jump into a wall fetches the
    // node's own cell.
    void PrefetchJumpEnds(const JumpCell& node, int index, unsigned directions) const {
        for (unsigned left = directions; left != 0; left &= left - 1) {
            const int d = std::countr_zero(left);
            const int jump = std::max<int>(node.jump[d], 0);
            __builtin_prefetch(&cells_.Cell(index + jump * steps_[d]));
        }
    }

    struct Cell {
        int x;
        int y;
        int index;
    };

    template <int kDirection>
    static constexpr int kDx = D::kDx[kDirection];
    template <int kDirection>
    static constexpr int kDy = D::kDy[kDirection];

    template <int kDirection>
    int Step() const {
        return kDy<kDirection> * width_ + kDx<kDirection>;
    }

    int Jump(int index, int direction) const { return cells_.Cell(index).jump[direction]; }

    void Expand(Cell c, double g, unsigned directions) {
        const int from = c.index;
        if (directions & 0x01u) ScanStraight<0>(from, c, g);
        if (directions & 0x04u) ScanStraight<2>(from, c, g);
        if (directions & 0x10u) ScanStraight<4>(from, c, g);
        if (directions & 0x40u) ScanStraight<6>(from, c, g);
        if (directions & 0x02u) ScanDiagonal<1>(from, c, g);
        if (directions & 0x08u) ScanDiagonal<3>(from, c, g);
        if (directions & 0x20u) ScanDiagonal<5>(from, c, g);
        if (directions & 0x80u) ScanDiagonal<7>(from, c, g);
    }

    // A straight jump from c, whose cost from `from` is g.
    template <int kDirection>
    void ScanStraight(int from, Cell c, double g) {
        constexpr int dx = kDx<kDirection>;
        constexpr int dy = kDy<kDirection>;
        const int jump = Jump(c.index, kDirection);
        // The goal lies ahead on this line and no wall comes first.
        const int along = dx != 0 ? (goalX_ - c.x) * dx : (goalY_ - c.y) * dy;
        const bool inLine = dx != 0 ? goalY_ == c.y : goalX_ == c.x;
        if (inLine & (static_cast<unsigned>(along - 1) < static_cast<unsigned>(std::abs(jump)))) {
            Reach(from, {goalX_, goalY_, goal_}, kDirection, g + along);
        } else if (jump > 0) {
            Reach(from, {c.x + jump * dx, c.y + jump * dy, c.index + jump * Step<kDirection>()},
                  kDirection, g + jump);
        }
    }

    void ScanStraightAt(int direction, int from, Cell c, double g) {
        switch (direction) {
            case 0:
                return ScanStraight<0>(from, c, g);
            case 2:
                return ScanStraight<2>(from, c, g);
            case 4:
                return ScanStraight<4>(from, c, g);
            default:
                return ScanStraight<6>(from, c, g);
        }
    }

    template <int kDirection>
    void ScanDiagonal(int from, Cell c, double g0) {
        constexpr int dx = kDx<kDirection>;
        constexpr int dy = kDy<kDirection>;
        // The goal lies ahead in both axes until the run passes its row or column, and never
        // again after that, so this is decided at most twice per run.
        bool goalAhead = (goalX_ - c.x) * dx > 0 && (goalY_ - c.y) * dy > 0;
        int steps = 0;
        while (true) {
            const int jump = Jump(c.index, kDirection);
            if (goalAhead) {
                const int toGoalX = (goalX_ - c.x) * dx;
                const int toGoalY = (goalY_ - c.y) * dy;
                const int cross = std::min(toGoalX, toGoalY);
                if (cross <= std::abs(jump)) {
                    goalAhead = false;
                    CrossGoalLine<kDirection>(from, c, toGoalX, toGoalY, cross, jump,
                                              g0 + (steps + cross) * D::kSqrt2);
                }
            }
            if (jump <= 0) return;
            steps += jump;
            c = {c.x + jump * dx, c.y + jump * dy, c.index + jump * Step<kDirection>()};
            const double g = g0 + steps * D::kSqrt2;
            ScanStraight<D::Turn(kDirection, 7)>(from, c, g);
            ScanStraight<D::Turn(kDirection, 1)>(from, c, g);
        }
    }

    // Where a diagonal run crosses the goal's row or column (cross steps from c, costing g from
    // `from`), a straight jump may reach it. A crossing at the next jump point is left to that
    // point's own straight jumps.
    template <int kDirection>
    void CrossGoalLine(int from, Cell c, int toGoalX, int toGoalY, int cross, int jump, double g) {
        constexpr int dx = kDx<kDirection>;
        constexpr int dy = kDy<kDirection>;
        if (toGoalX == toGoalY) {
            Reach(from, {goalX_, goalY_, goal_}, kDirection, g);
        } else if (cross != jump) {
            const int straight = toGoalX == cross ? (dy > 0 ? 2 : 6) : (dx > 0 ? 0 : 4);
            ScanStraightAt(
                straight, from,
                {c.x + cross * dx, c.y + cross * dy, c.index + cross * Step<kDirection>()}, g);
        }
    }

    void Reach(int from, Cell to, int direction, double g) {
        JumpCell& n = cells_.Touch(to.index);
        if (n.Closed() || g >= n.g) return;
        n.g = g;
        n.parent = from;
        n.SetDirection(direction);
        open_.Push(FrontierHeap::Make(g + D::Octile(goalX_ - to.x, goalY_ - to.y), g, to.index));
    }

    JumpSearchCells& cells_;
    FrontierHeap& open_;
    int width_;
    int steps_[8];  // index offset of one step in each direction
    RowOf rowOf_;
    int goalX_;
    int goalY_;
    int goal_;
};

}  // namespace

void JumpPointSearch::Find(GridCell start, GridCell goal, SearchScratch& scratch,
                           GridPath& path) const {
    path.Clear();
    const int w = table_.Width();
    const auto inside = [&](GridCell c) {
        return c.x >= 0 && c.y >= 0 && c.x < w && c.y < table_.Height();
    };
    if (!inside(start) || !inside(goal)) return;
    const int startIndex = start.y * w + start.x;
    const int goalIndex = goal.y * w + goal.x;
    if (!table_.Walkable(startIndex) || !table_.Walkable(goalIndex)) return;
    if (!table_.Connected(startIndex, goalIndex)) return;  // no search would find it

    scratch.JumpCells().Begin(table_);
    scratch.Frontier().Clear();
    if (Query(table_, scratch, goal).Run(startIndex)) Trace(scratch, goalIndex, path);
}

void JumpPointSearch::Trace(SearchScratch& scratch, int goal, GridPath& path) const {
    const int w = table_.Width();
    const JumpSearchCells& cells = scratch.JumpCells();
    // Walked from the goal back to the start: the turning points are the same either way.
    GridCell next{goal % w, goal / w};
    path.Append(next);
    for (int i = cells.Cell(goal).parent; i >= 0; i = cells.Cell(i).parent) {
        const GridCell c{i % w, i / w};
        // An edge that is neither straight nor diagonal ran diagonally first, then straight.
        const int dx = next.x - c.x;
        const int dy = next.y - c.y;
        if (dx != 0 && dy != 0 && std::abs(dx) != std::abs(dy)) {
            const int diagonal = std::min(std::abs(dx), std::abs(dy));
            path.Append({c.x + diagonal * Sign(dx), c.y + diagonal * Sign(dy)});
        }
        path.Append(c);
        next = c;
    }
    std::reverse(path.turningPoints.begin(), path.turningPoints.end());
    path.found = true;
    path.length = cells.Cell(goal).g;
}

}  // namespace sb
