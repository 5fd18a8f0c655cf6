#pragma once

#include "platform/core/math.h"

namespace sb {

/// An axis-aligned rectangle in canvas units (origin at the canvas's lower left, y up).
struct Rect {
    Vector2 min;
    Vector2 max;

    constexpr Vector2 Size() const { return max - min; }
    constexpr Vector2 Center() const { return (min + max) * 0.5f; }
    /// Edges count as inside, so rectangles that touch share their border.
    constexpr bool Contains(Vector2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    /// The point at fractions (0..1, 0..1) of the rectangle.
    constexpr Vector2 PointAt(Vector2 fraction) const {
        return {min.x + (max.x - min.x) * fraction.x, min.y + (max.y - min.y) * fraction.y};
    }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace sb
