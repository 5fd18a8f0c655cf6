/*
 * Keeps a rectangle as two corners and works out centre, size, emptiness, overlap and union from
 * them on demand.
 */
#pragma once

#include <algorithm>

#include "platform/core/math.h"

namespace sb {

/// An axis-aligned rectangle in world units.
struct Bounds2D {
    Vector2 min;
    Vector2 max;

    Vector2 Centre() const { return (min + max) * 0.5f; }
    Vector2 Size() const { return max - min; }
    // Strict comparison: a rectangle of zero width is not empty, while one from (0, 0) to (-1, -1)
    // is.
    bool IsEmpty() const { return max.x < min.x || max.y < min.y; }
    bool Overlaps(const Bounds2D& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
    }
    /// The smallest rectangle holding both.
    Bounds2D Union(const Bounds2D& o) const {
        return {{std::min(min.x, o.min.x), std::min(min.y, o.min.y)},
                {std::max(max.x, o.max.x), std::max(max.y, o.max.y)}};
    }
};

}  // namespace sb
