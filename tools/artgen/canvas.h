#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sb::art {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};

/// Parses "#RRGGBB" or "#RRGGBBAA".
Rgba Hex(const char* text);
Rgba Mix(Rgba a, Rgba b, float t);
Rgba Shade(Rgba c, float factor);  // below 1 darker, above 1 lighter
Rgba WithAlpha(Rgba c, float a);

struct Point {
    float x = 0, y = 0;
};

/// A signed distance in pixels: negative inside the shape, positive outside.
using Shape = std::function<float(float x, float y)>;
/// The colour of a shape at a pixel (for gradients and textures).
using Paint = std::function<Rgba(float x, float y)>;

Shape Circle(float cx, float cy, float r);
Shape Ellipse(float cx, float cy, float rx, float ry);
/// A box from (x0, y0) to (x1, y1) with rounded corners of `radius`.
Shape Box(float x0, float y0, float x1, float y1, float radius = 0);
/// A line from a to b, `r` thick on each side (round ends).
Shape Capsule(Point a, Point b, float r);
Shape Polygon(std::vector<Point> points);
Shape Ring(float cx, float cy, float r, float halfWidth);
Shape Union(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);
Shape Grow(Shape s, float by);
/// The shape turned by `degrees` about (cx, cy).
Shape Rotated(Shape s, float cx, float cy, float degrees);

/// An RGBA picture drawn with anti-aliased distance shapes ("over" blending, straight alpha).
class Canvas {
  public:
    Canvas(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }

    void Fill(const Shape& shape, Rgba color);
    void Fill(const Shape& shape, const Paint& paint);
    /// The shape with a dark cartoon outline of `width` pixels around it.
    void Outlined(const Shape& shape, Rgba color, float width = 2.5f);
    void Outlined(const Shape& shape, const Paint& paint, float width = 2.5f);
    /// A soft light: alpha falls from `color.a` at the centre to 0 at `r`.
    void Glow(float cx, float cy, float r, Rgba color);
    /// A soft shadow under a shape, offset down.
    void Shadow(const Shape& shape, float dy = 3.0f, float softness = 3.0f, float alpha = 0.35f);

    Rgba At(int x, int y) const { return pixels_[y * width_ + x]; }
    /// 8-bit RGBA bytes, row by row.
    std::vector<uint8_t> Bytes() const;
    /// Lays `color` over one pixel with the given coverage (0..1).
    void Blend(int x, int y, Rgba color, float coverage);
    /// Swaps left and right (for art drawn facing the other way).
    void MirrorHorizontally();

  private:
    int width_;
    int height_;
    std::vector<Rgba> pixels_;
};

/// A hash-based value in 0..1 for textures that look the same on every run.
float Noise(int x, int y, int seed = 0);
/// Smooth value noise in 0..1 at a scale of `cell` pixels.
float SmoothNoise(float x, float y, float cell, int seed = 0);

extern const Rgba kInk;  // the outline colour

}  // namespace sb::art
