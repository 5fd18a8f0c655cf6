/*
 * Draws anti-aliased pictures in memory from signed distance functions. The shape builders return
 * functions that can be nested, and the canvas calls the finished function at every pixel centre,
 * turns the distance into coverage and hands it to Blend. Colours stay straight-alpha floats until
 * Bytes rounds them to 8 bits. There are no layers: each call paints over the pixels left by
 * earlier ones, so the order of calls decides what lies on top.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sb::art {

// Computed at start-up, so static initialisers in other translation units cannot count on it being
// set.
const Rgba kInk = Hex("#161824");

namespace {

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Projects p onto the line and clamps to the segment. `len` is the squared length; a segment of
// zero length falls back to the distance from a.
float SegmentDistance(Point p, Point a, Point b) {
    const float px = p.x - a.x, py = p.y - a.y, bx = b.x - a.x, by = b.y - a.y;
    const float len = bx * bx + by * by;
    const float h = len > 0 ? Clamp01((px * bx + py * by) / len) : 0.0f;
    return std::hypot(px - bx * h, py - by * h);
}

}  // namespace

// Exactly eight digits after the '#' select the alpha form: "#FF000080" shifts down to FF0000 and
// gives alpha 128 / 255.
Rgba Hex(const char* text) {
    if (*text == '#') ++text;
    const unsigned long v = std::strtoul(text, nullptr, 16);
    const bool withAlpha = std::char_traits<char>::length(text) == 8;
    const unsigned long rgb = withAlpha ? v >> 8 : v;
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f,
            withAlpha ? (v & 255) / 255.0f : 1.0f};
}

Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Alpha is kept on both branches. A channel of 0.5 becomes 0.4 at factor 0.8 and 0.65 at 1.3; from
// 2 upwards the result is white.
Rgba Shade(Rgba c, float factor) {
    if (factor <= 1.0f) return {c.r * factor, c.g * factor, c.b * factor, c.a};
    const float t = Clamp01(factor - 1.0f);
    return Mix(c, Rgba{1, 1, 1, c.a}, t);
}

Rgba WithAlpha(Rgba c, float a) {
    c.a = a;
    return c;
}

Shape Circle(float cx, float cy, float r) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

Shape Ellipse(float cx, float cy, float rx, float ry) {
    // Not an exact distance, but close enough near the edge for anti-aliasing.
    return [=](float x, float y) {
        const float nx = (x - cx) / rx, ny = (y - cy) / ry;
        const float k = std::hypot(nx, ny);
        const float grad = std::hypot(nx / rx, ny / ry);
        // The gradient vanishes at the centre, where the division would have no result.
        return grad > 0 ? (k - 1.0f) * k / grad : -std::min(rx, ry);
    };
}

Shape Box(float x0, float y0, float x1, float y1, float radius) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // Shrinking the core by the radius and taking the radius off the distance again rounds the
    // corners without enlarging the box.
    const float hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
    return [=](float x, float y) {
        const float qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
        const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        return outside + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

Shape Capsule(Point a, Point b, float r) {
    return [=](float x, float y) { return SegmentDistance({x, y}, a, b) - r; };
}

Shape Polygon(std::vector<Point> pts) {
    return [pts = std::move(pts)](float x, float y) {
        float d = 1e9f;
        bool inside = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            d = std::min(d, SegmentDistance({x, y}, pts[j], pts[i]));
            const Point a = pts[i], b = pts[j];
            // Even-odd test: the first half skips horizontal edges, so the division never meets
            // zero, and counts a shared corner once.
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
        return inside ? -d : d;
    };
}

Shape Ring(float cx, float cy, float r, float halfWidth) {
    return [=](float x, float y) { return std::abs(std::hypot(x - cx, y - cy) - r) - halfWidth; };
}

Shape Union(Shape a, Shape b) {
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Shape Subtract(Shape a, Shape b) {
    return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

Shape Grow(Shape s, float by) {
    return [=](float x, float y) { return s(x, y) - by; };
}

Shape Rotated(Shape s, float cx, float cy, float degrees) {
    // The sign is flipped because the sample point is turned back instead of the shape being
    // turned forward.
    const float rad = -degrees * 3.14159265f / 180.0f;
    const float c = std::cos(rad), sn = std::sin(rad);
    return [=](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        return s(cx + dx * c - dy * sn, cy + dx * sn + dy * c);
    };
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(width * height, Rgba{0, 0, 0, 0}) {}

// x and y are not range-checked, so callers must stay inside the canvas. Dividing by the resulting
// alpha keeps colours straight: over an empty pixel the source colour comes out unchanged.
void Canvas::Blend(int x, int y, Rgba src, float coverage) {
    const float a = Clamp01(src.a * coverage);
    if (a <= 0) return;
    Rgba& dst = pixels_[y * width_ + x];
    const float outA = a + dst.a * (1 - a);
    if (outA <= 0) return;
    dst.r = (src.r * a + dst.r * dst.a * (1 - a)) / outA;
    dst.g = (src.g * a + dst.g * dst.a * (1 - a)) / outA;
    dst.b = (src.b * a + dst.b * dst.a * (1 - a)) / outA;
    dst.a = outA;
}

void Canvas::MirrorHorizontally() {
    for (int y = 0; y < height_; ++y) {
        Rgba* row = &pixels_[y * width_];
        std::reverse(row, row + width_);
    }
}

void Canvas::Fill(const Shape& shape, Rgba color) {
    Fill(shape, [color](float, float) { return color; });
}

void Canvas::Fill(const Shape& shape, const Paint& paint) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            // A one-pixel edge ramp: distance -0.5 gives full coverage, 0 gives half, 0.5 gives
            // none.
            const float coverage = Clamp01(0.5f - shape(px, py));
            if (coverage > 0) Blend(x, y, paint(px, py), coverage);
        }
    }
}

void Canvas::Outlined(const Shape& shape, Rgba color, float width) {
    // The ink covers the whole grown shape, not just its rim, so a translucent colour on top shows
    // ink through it.
    Fill(Grow(shape, width), kInk);
    Fill(shape, color);
}

void Canvas::Outlined(const Shape& shape, const Paint& paint, float width) {
    Fill(Grow(shape, width), kInk);
    Fill(shape, paint);
}

void Canvas::Glow(float cx, float cy, float r, Rgba color) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / r;
            if (d < 1) Blend(x, y, color, (1 - d) * (1 - d));
        }
    }
}

void Canvas::Shadow(const Shape& shape, float dy, float softness, float alpha) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            // Looking up the shape dy pixels higher moves the shadow down; the fade then spans
            // `softness` pixels centred on the edge.
            const float d = shape(x + 0.5f, y + 0.5f - dy);
            const float coverage = Clamp01(0.5f - d / softness);
            if (coverage > 0) Blend(x, y, Rgba{0, 0, 0, alpha}, coverage);
        }
    }
}

std::vector<uint8_t> Canvas::Bytes() const {
    std::vector<uint8_t> bytes;
    bytes.reserve(pixels_.size() * 4);
    for (const Rgba& p : pixels_) {
        for (float v : {p.r, p.g, p.b, p.a})
            bytes.push_back(static_cast<uint8_t>(Clamp01(v) * 255.0f + 0.5f));
    }
    return bytes;
}

float Noise(int x, int y, int seed) {
    // Unsigned arithmetic wraps by definition, so negative coordinates work too; the 24 bits kept
    // at the end fit a float exactly.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xffffff) / static_cast<float>(0xffffff);
}

float SmoothNoise(float x, float y, float cell, int seed) {
    const float gx = x / cell, gy = y / cell;
    // floor instead of truncation keeps the cells even across zero; neighbouring cells share
    // corner values, so no seams show.
    const int ix = static_cast<int>(std::floor(gx)), iy = static_cast<int>(std::floor(gy));
    const float fx = gx - ix, fy = gy - iy;
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = Noise(ix, iy, seed), b = Noise(ix + 1, iy, seed);
    const float c = Noise(ix, iy + 1, seed), d = Noise(ix + 1, iy + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

}  // namespace sb::art
