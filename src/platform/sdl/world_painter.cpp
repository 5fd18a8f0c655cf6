/*
 * Draws one frame of the world in layers: the background, the sprites, then the particles over
 * them. Draw derives a single View from the main camera and hands it to both passes, which place
 * their objects with ToScreen, so that they agree on position, turn and zoom. Tint, alpha and
 * blend mode are stored on the textures and outlast a draw call. Each pass therefore sets what it
 * needs before copying and returns to normal blending after adding light.
 */
#include "platform/sdl/world_painter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/engine.h"
#include "platform/particles/particle_service.h"
#include "platform/particles/particle_system.h"
#include "platform/render/camera.h"
#include "platform/render/outline_glow.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/sdl/sprite_library.h"

namespace sb {

namespace {

constexpr float kDefaultOrthographicSize = 5.0f;
constexpr const char* kParticleSprite = "particle";

// Rounds to the nearest step, so 0.5 gives 128. Values above 1 end at 255; DrawSprite shows what
// is lost there in a second pass.
Uint8 Channel(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

/// The world scale of a transform: the product of the local scales up to the root.
Vector2 WorldScale(const Transform& transform) {
    Vector2 scale{1, 1};
    // Signs multiply too, so two mirrored levels cancel out. Rotations between the levels are
    // ignored: an uneven scale on a parent follows the child's own axes.
    for (const Transform* t = &transform; t; t = t->Parent()) {
        scale.x *= t->LocalScale().x;
        scale.y *= t->LocalScale().y;
    }
    return scale;
}

}  // namespace

WorldPainter::WorldPainter(SDL_Renderer* renderer, SpriteLibrary& sprites, Vector2 logicalSize)
    : renderer_(renderer), sprites_(sprites), logicalSize_(logicalSize) {}

WorldPainter::View WorldPainter::ViewOf(const Camera* camera, Vector2 logicalSize) {
    View view;
    // A size near zero would make the division below blow up, so it counts as unset. The size is
    // half the visible height: 5 on a picture 720 high gives 720 / 10 = 72 pixels per unit.
    const float size = camera && camera->orthographicSize > 0.01f ? camera->orthographicSize
                                                                  : kDefaultOrthographicSize;
    view.pixelsPerUnit = logicalSize.y / (2.0f * size);
    if (camera) {
        view.center = camera->ViewPosition().XY();
        view.rotation = camera->ViewRotation();
    }
    return view;
}

// The world is turned against the camera's rotation, then y is flipped because the picture's y
// runs down. On 1280x720 at 72 pixels per unit, with an unturned view at the origin, (1, 2) lands
// on (640 + 72, 360 - 144) = (712, 216).
Vector2 WorldPainter::ToScreen(const View& view, Vector2 logicalSize, Vector2 world) {
    const Vector2 d = world - view.center;
    const float rad = -view.rotation * kDegreesToRadians;
    const Vector2 turned{d.x * std::cos(rad) - d.y * std::sin(rad),
                         d.x * std::sin(rad) + d.y * std::cos(rad)};
    return {logicalSize.x / 2 + turned.x * view.pixelsPerUnit,
            logicalSize.y / 2 - turned.y * view.pixelsPerUnit};
}

void WorldPainter::Draw(Engine& engine, const DrawQuality& quality) {
    Camera* camera = Camera::Main(engine);
    const Color background = camera ? camera->backgroundColor : Color{0.05f, 0.06f, 0.09f, 1};
    SDL_SetRenderDrawColor(renderer_, Channel(background.r), Channel(background.g),
                           Channel(background.b), 255);
    SDL_RenderClear(renderer_);
    sprites_.SetSmooth(quality.smooth);
    const View view = ViewOf(camera, logicalSize_);
    for (const SpriteRenderer* sprite : engine.Service<RenderSystem>().SpritesInDrawOrder())
        DrawSprite(*sprite, view, quality);
    // Reset before the service is looked up, so the count is 0 rather than stale when the engine
    // has no particles.
    drawnParticles_ = 0;
    if (const auto* particles = engine.FindService<ParticleService>()) {
        for (const ParticleSystem* system : particles->Systems())
            DrawParticles(*system, view, quality);
    }
}

void WorldPainter::DrawSprite(const SpriteRenderer& renderer, const View& view,
                              const DrawQuality& quality) {
    const SpriteTexture* sprite = sprites_.Find(renderer.sprite.name);
    // A fully transparent sprite loses its glow as well, since the glow's alpha is multiplied by
    // the sprite's.
    if (!sprite || renderer.color.a <= 0.0f) return;
    const Transform& transform = renderer.GetTransform();
    const Vector2 scale = WorldScale(transform);
    const Vector2 center = ToScreen(view, logicalSize_, transform.Position().XY());
    // Picture pixels per texture pixel: at scale 1, a texture kPixelsPerUnit wide covers one world
    // unit.
    const float ppu = view.pixelsPerUnit / SpriteLibrary::kPixelsPerUnit;
    // The size drops the scale's sign; a negative scale comes back below as a flip.
    const float w = sprite->width * std::abs(scale.x) * ppu;
    const float h = sprite->height * std::abs(scale.y) * ppu;
    // Whatever turn it has, the picture stays within this distance of its centre.
    const float reach = 0.71f * std::max(w, h) + 8.0f;  // glow included
    if (center.x + reach < 0 || center.y + reach < 0 || center.x - reach > logicalSize_.x ||
        center.y - reach > logicalSize_.y)
        return;
    // Edges on whole pixels, so that tiles laid side by side meet without hairline gaps.
    const float left = std::round(center.x - w / 2), top = std::round(center.y - h / 2);
    // The width is the distance between rounded edges, not a rounded width. Tiles 20.4 wide
    // centred on 10.2 and 30.6 span 0 to 20 and 20 to 41, sharing the edge at 20.
    const SDL_FRect target{left, top, std::round(center.x + w / 2) - left,
                           std::round(center.y + h / 2) - top};
    // SDL turns clockwise on screen; the world turns counter-clockwise.
    const double angle = -(transform.Rotation() - view.rotation);
    int flip = SDL_FLIP_NONE;
    // A mirrored scale and a set flip cancel each other, hence the comparison instead of an "or".
    if (renderer.flipX != (scale.x < 0)) flip |= SDL_FLIP_HORIZONTAL;
    if (renderer.flipY != (scale.y < 0)) flip |= SDL_FLIP_VERTICAL;
    const auto flips = static_cast<SDL_RendererFlip>(flip);

    const auto* glow = renderer.GetComponent<OutlineGlow>();
    // The glow goes down first so that the sprite covers its middle and leaves a rim. Without a
    // silhouette the sprite is still drawn, just without the rim.
    if (glow && glow->IsShowing()) {
        if (const SpriteTexture* shape = sprites_.FindSilhouette(renderer.sprite.name)) {
            SDL_SetTextureColorMod(shape->texture, Channel(glow->color.r), Channel(glow->color.g),
                                   Channel(glow->color.b));
            SDL_SetTextureAlphaMod(shape->texture, Channel(glow->color.a * renderer.color.a));
            const float width = static_cast<float>(glow->outlineWidth);
            // Eight copies, 45 degrees apart, each moved by the outline width: for a width of 4,
            // the first by (4, 0), the second by about (2.8, 2.8). The width is in picture pixels,
            // so zooming does not thicken the rim.
            for (int i = 0; i < 8; ++i) {
                const float a = i * 3.14159265f / 4;
                SDL_FRect around = target;
                around.x += std::cos(a) * width;
                around.y += std::sin(a) * width;
                SDL_RenderCopyExF(renderer_, shape->texture, nullptr, &around, angle, nullptr,
                                  flips);
            }
        }
    }
    const Color c = renderer.color;
    SDL_SetTextureBlendMode(sprite->texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(sprite->texture, Channel(c.r), Channel(c.g), Channel(c.b));
    SDL_SetTextureAlphaMod(sprite->texture, Channel(c.a));
    SDL_RenderCopyExF(renderer_, sprite->texture, nullptr, &target, angle, nullptr, flips);
    // How far the brightest channel exceeds full. A tint of (1.5, 1, 0.8) is drawn as (255, 255,
    // 204), then (128, 0, 0) is added; channels below 1 clamp to nothing. The alpha set above
    // still applies, so the added light fades with the sprite.
    const float extra = std::max({c.r, c.g, c.b}) - 1.0f;
    if (quality.overbright && extra > 0.0f) {
        // A tint brighter than full (a hit flash) adds light over the picture.
        SDL_SetTextureBlendMode(sprite->texture, SDL_BLENDMODE_ADD);
        SDL_SetTextureColorMod(sprite->texture, Channel(c.r - 1), Channel(c.g - 1),
                               Channel(c.b - 1));
        SDL_RenderCopyExF(renderer_, sprite->texture, nullptr, &target, angle, nullptr, flips);
        SDL_SetTextureBlendMode(sprite->texture, SDL_BLENDMODE_BLEND);
    }
}

void WorldPainter::DrawParticles(const ParticleSystem& system, const View& view,
                                 const DrawQuality& quality) {
    const ParticleBuffer& particles = system.Particles();
    if (particles.Empty()) return;
    const SpriteTexture* dot = sprites_.Find(kParticleSprite);
    const Color c = system.color;
    // At least 1, or the loop would never advance. A stride of 4 draws a quarter of the particles
    // at twice the diameter, which covers the same area.
    const int stride = std::max(1, quality.particleStride);
    // Fewer particles, each a little larger, so that a cheaper picture looks about as full.
    const float grow = std::sqrt(static_cast<float>(stride));
    if (dot)
        SDL_SetTextureBlendMode(dot->texture,
                                quality.glowingParticles ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    const auto x = particles.X(), y = particles.Y(), ages = particles.Ages(),
               lifetimes = particles.Lifetimes();
    for (size_t i = 0; i < particles.Size(); i += stride) {
        // A lifetime of zero counts as fully aged, which avoids the division and makes the
        // particle invisible.
        const float life = lifetimes[i] > 0 ? std::clamp(ages[i] / lifetimes[i], 0.0f, 1.0f) : 1.0f;
        // Alpha falls to 0 as the particle grows. With size 0.5, 72 pixels per unit and stride 1,
        // the diameter goes from 0.5 * 72 * 0.7 * 1.6, about 40 pixels, to about 75.
        const float fade = 1.0f - life;
        // A particle swells as it ages, like a flame or a puff of smoke.
        const float diameter =
            system.size * view.pixelsPerUnit * grow * (0.7f + 0.6f * life) * 1.6f;
        const Vector2 at = ToScreen(view, logicalSize_, {x[i], y[i]});
        const SDL_FRect target{at.x - diameter / 2, at.y - diameter / 2, diameter, diameter};
        // Without the dot sprite, particles become plain squares of the same size and colour.
        if (dot) {
            SDL_SetTextureColorMod(dot->texture, Channel(c.r), Channel(c.g), Channel(c.b));
            SDL_SetTextureAlphaMod(dot->texture, Channel(c.a * fade));
            SDL_RenderCopyF(renderer_, dot->texture, nullptr, &target);
        } else {
            SDL_SetRenderDrawColor(renderer_, Channel(c.r), Channel(c.g), Channel(c.b),
                                   Channel(c.a * fade));
            SDL_RenderFillRectF(renderer_, &target);
        }
        ++drawnParticles_;
    }
    // The texture belongs to the library and may be drawn elsewhere, so additive blending must not
    // stay on it.
    if (dot) SDL_SetTextureBlendMode(dot->texture, SDL_BLENDMODE_BLEND);
}

}  // namespace sb
