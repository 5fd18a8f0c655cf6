#pragma once

#include "platform/core/math.h"
#include "platform/sdl/draw_quality.h"

struct SDL_Renderer;

namespace sb {

class Camera;
class Engine;
class ParticleSystem;
class SpriteLibrary;
class SpriteRenderer;

/// The view of the world through the main camera (the object tagged "MainCamera", else a view
/// of 10 units' height at the origin), shake included: sprites in the render service's order
/// with their tint, alpha, flips and outline glow, then particles as soft dots.
class WorldPainter {
  public:
    WorldPainter(SDL_Renderer* renderer, SpriteLibrary& sprites, Vector2 logicalSize);

    /// Clears to the camera's background and draws the world.
    void Draw(Engine& engine, const DrawQuality& quality);
    /// Particles drawn in the last Draw.
    int DrawnParticles() const { return drawnParticles_; }

    /// The view used for drawing: centre, rotation (degrees) and pixels per world unit.
    struct View {
        Vector2 center;
        float rotation = 0.0f;
        float pixelsPerUnit = 72.0f;
    };
    static View ViewOf(const Camera* camera, Vector2 logicalSize);
    /// A world point on the logical picture.
    static Vector2 ToScreen(const View& view, Vector2 logicalSize, Vector2 world);

  private:
    void DrawSprite(const SpriteRenderer& renderer, const View& view, const DrawQuality& quality);
    void DrawParticles(const ParticleSystem& system, const View& view, const DrawQuality& quality);

    SDL_Renderer* renderer_;
    SpriteLibrary& sprites_;
    Vector2 logicalSize_;
    int drawnParticles_ = 0;
};

}  // namespace sb
