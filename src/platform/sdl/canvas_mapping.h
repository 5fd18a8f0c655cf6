#pragma once

#include "platform/core/math.h"

namespace sb {

/// How a canvas's area (canvas units, origin at the lower left, y up) sits on the logical
/// picture (pixels, origin at the upper left, y down): scaled to fit and centred, so a canvas
/// of another shape than the picture gets bars rather than stretching.
struct CanvasMapping {
    float scale = 1.0f;
    /// Logical pixels from the picture's upper left to the canvas area's upper left.
    Vector2 offset;
    /// The canvas area's height in canvas units.
    float canvasHeight = 720.0f;

    static CanvasMapping Fit(Vector2 logicalSize, Vector2 referenceResolution);

    Vector2 ToLogical(Vector2 canvas) const {
        return {offset.x + canvas.x * scale, offset.y + (canvasHeight - canvas.y) * scale};
    }
    Vector2 ToCanvas(Vector2 logical) const {
        return {(logical.x - offset.x) / scale, canvasHeight - (logical.y - offset.y) / scale};
    }
    /// A length in canvas units as logical pixels.
    float Length(float canvasUnits) const { return canvasUnits * scale; }
};

inline CanvasMapping CanvasMapping::Fit(Vector2 logicalSize, Vector2 reference) {
    CanvasMapping m;
    if (reference.x <= 0 || reference.y <= 0) reference = logicalSize;
    m.scale = std::fmin(logicalSize.x / reference.x, logicalSize.y / reference.y);
    m.offset = {(logicalSize.x - reference.x * m.scale) / 2,
                (logicalSize.y - reference.y * m.scale) / 2};
    m.canvasHeight = reference.y;
    return m;
}

}  // namespace sb
