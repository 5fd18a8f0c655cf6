#pragma once

#include <cstdint>

namespace sb {

/// The eight moves of a grid cell, numbered clockwise from +x so that even numbers are straight
/// moves and odd numbers diagonal ones; a diagonal d is made of the straight moves d - 1 and d + 1.
struct GridDirection {
    static constexpr int kCount = 8;
    static constexpr int kDx[kCount] = {1, 1, 0, -1, -1, -1, 0, 1};
    static constexpr int kDy[kCount] = {0, 1, 1, 1, 0, -1, -1, -1};
    static constexpr double kSqrt2 = 1.41421356237309504880;

    static constexpr bool IsDiagonal(int d) { return (d & 1) != 0; }
    /// The direction turned by a number of eighths of a full turn.
    static constexpr int Turn(int d, int eighths) { return (d + eighths) & 7; }
    /// The direction of a step whose components are each -1, 0 or 1 (not both 0).
    static constexpr int FromStep(int dx, int dy) {
        constexpr std::int8_t kTable[3][3] = {{5, 4, 3}, {6, -1, 2}, {7, 0, 1}};
        return kTable[dx + 1][dy + 1];
    }
    /// Octile distance: the cost of the cheapest move sequence on an open grid.
    static constexpr double Octile(int dx, int dy) {
        const int ax = dx < 0 ? -dx : dx;
        const int ay = dy < 0 ? -dy : dy;
        const int lo = ax < ay ? ax : ay;
        const int hi = ax < ay ? ay : ax;
        return static_cast<double>(hi - lo) + static_cast<double>(lo) * kSqrt2;
    }
};

}  // namespace sb
