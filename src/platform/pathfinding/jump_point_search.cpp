#include "platform/pathfinding/jump_point_search.h"

#include <algorithm>
#include <cstdlib>

#include "platform/pathfinding/grid_direction.h"

namespace sb {

using D = GridDirection;

struct JumpPointSearch::Query {
    SearchScratch& scratch;
    int width;
    int goal;
    int goalX;
    int goalY;
};

namespace {

int Sign(int v) {
    return (v > 0) - (v < 0);
}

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

    scratch.Begin(static_cast<std::size_t>(table_.CellCount()));
    Query q{scratch, w, goalIndex, goal.x, goal.y};
    scratch.Touch(startIndex).g = 0.0;
    OpenList& open = scratch.Open();
    open.Push({D::Octile(goal.x - start.x, goal.y - start.y), 0.0f, startIndex});

    while (!open.Empty()) {
        const OpenList::Entry e = open.Pop();
        SearchNode& node = scratch.Touch(e.node);
        if (node.Closed()) continue;  // stale entry
        node.Close();
        if (e.node == goalIndex) {
            Trace(q, path);
            return;
        }
        // Every node but the start (and the goal) is entered by a straight move, since
        // diagonal runs are followed through at once.
        const unsigned directions =
            node.parent < 0 ? 0xffu : table_.StraightSuccessors(e.node, node.Direction());
        Expand(q, e.node, e.node % w, e.node / w, directions);
    }
}

void JumpPointSearch::Expand(Query& q, int node, int x, int y, unsigned directions) const {
    const double g = q.scratch.Node(node).g;
    for (int d = 0; d < 8; d += 2) {
        if (directions & (1u << d)) ScanStraight(q, node, x, y, d, g);
    }
    for (int d = 1; d < 8; d += 2) {
        if (directions & (1u << d)) ScanDiagonal(q, node, x, y, d);
    }
}

// A straight jump from (x, y), whose cost from `from` is g.
void JumpPointSearch::ScanStraight(Query& q, int from, int x, int y, int direction,
                                   double g) const {
    const int dx = D::kDx[direction];
    const int dy = D::kDy[direction];
    const int jump = table_.Distance(y * q.width + x, direction);
    // The goal lies ahead on this line and no wall comes first.
    const int along = dx != 0 ? (q.goalX - x) * dx : (q.goalY - y) * dy;
    const bool inLine = dx != 0 ? q.goalY == y : q.goalX == x;
    if (inLine && along > 0 && along <= std::abs(jump)) {
        Reach(q, from, q.goalX, q.goalY, direction, g + along);
    } else if (jump > 0) {
        Reach(q, from, x + jump * dx, y + jump * dy, direction, g + jump);
    }
}

void JumpPointSearch::ScanDiagonal(Query& q, int from, int x, int y, int direction) const {
    const int dx = D::kDx[direction];
    const int dy = D::kDy[direction];
    const double g0 = q.scratch.Node(from).g;
    int steps = 0;
    while (true) {
        const int jump = table_.Distance(y * q.width + x, direction);
        const int toGoalX = q.goalX - x;
        const int toGoalY = q.goalY - y;
        if (Sign(toGoalX) == dx && Sign(toGoalY) == dy) {
            // Where the run crosses the goal's row or column, a straight jump may reach it. A
            // crossing at the next jump point is left to that point's own straight jumps.
            const int cross = std::min(std::abs(toGoalX), std::abs(toGoalY));
            if (toGoalX * dx == toGoalY * dy) {
                if (cross <= std::abs(jump)) {
                    Reach(q, from, q.goalX, q.goalY, direction, g0 + (steps + cross) * D::kSqrt2);
                }
            } else if (cross <= std::abs(jump) && cross != jump) {
                const int straight =
                    std::abs(toGoalX) == cross ? (dy > 0 ? 2 : 6) : (dx > 0 ? 0 : 4);
                ScanStraight(q, from, x + cross * dx, y + cross * dy, straight,
                             g0 + (steps + cross) * D::kSqrt2);
            }
        }
        if (jump <= 0) return;
        steps += jump;
        x += jump * dx;
        y += jump * dy;
        const double g = g0 + steps * D::kSqrt2;
        ScanStraight(q, from, x, y, D::Turn(direction, 7), g);
        ScanStraight(q, from, x, y, D::Turn(direction, 1), g);
    }
}

void JumpPointSearch::Reach(Query& q, int from, int x, int y, int direction, double g) const {
    const int to = y * q.width + x;
    SearchNode& n = q.scratch.Touch(to);
    if (n.Closed() || g >= n.g) return;
    n.g = g;
    n.parent = from;
    n.SetDirection(direction);
    q.scratch.Open().Push({g + D::Octile(q.goalX - x, q.goalY - y), static_cast<float>(g), to});
}

void JumpPointSearch::Trace(const Query& q, GridPath& path) const {
    const int w = q.width;
    std::vector<GridCell> nodes;
    for (int i = q.goal; i >= 0; i = q.scratch.Node(i).parent) nodes.push_back({i % w, i / w});
    std::reverse(nodes.begin(), nodes.end());
    path.turningPoints.reserve(nodes.size() * 2);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (i > 0) {
            // An edge that is neither straight nor diagonal ran diagonally first, then straight.
            const GridCell a = nodes[i - 1];
            const int dx = nodes[i].x - a.x;
            const int dy = nodes[i].y - a.y;
            const int diagonal = std::min(std::abs(dx), std::abs(dy));
            if (dx != 0 && dy != 0 && std::abs(dx) != std::abs(dy)) {
                path.Append({a.x + diagonal * Sign(dx), a.y + diagonal * Sign(dy)});
            }
        }
        path.Append(nodes[i]);
    }
    path.found = true;
    path.length = q.scratch.Node(q.goal).g;
}

}  // namespace sb
