/*
 * Paints pictures in memory through SDL's software renderer and offers two time curves for
 * animating them. Shapes, sprites and text all end up in one RGBA surface, whose bytes Pixels
 * hands out for encoding. Later calls draw over earlier ones, so a caller paints back to front and
 * puts Fade last. Sprites and fonts are loaded on first use and kept until the destructor.
 */
#include "film.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sb::film {

Frame::Frame(int width, int height, const std::filesystem::path& sprites, const std::string& font)
    : width_(width), height_(height), spriteFolder_(sprites), fontFile_(font) {
    // RGBA32 means the bytes lie in memory as R, G, B, A on any machine, which is the layout
    // Encode announces to ffmpeg as rgba.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    // Without blending, the alpha given to Box, Disc and Fade would be ignored and they would
    // paint solid colour.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

Frame::~Frame() {
    // Textures belong to the renderer and the renderer draws into the surface, so they are
    // released in that order.
    for (auto& [name, texture] : sprites_) SDL_DestroyTexture(texture);
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
}

void Frame::Clear(Tint c) {
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_RenderClear(renderer_);
}

void Frame::Gradient(float x, float y, float w, float h, Tint top, Tint bottom) {
    for (int row = 0; row < static_cast<int>(h); ++row) {
        // Dividing by h - 1 makes the last row exactly `bottom`: for h = 250, row 249 gives t = 1.
        // A one-row box takes `top` and avoids dividing by zero.
        const float t = h > 1 ? row / (h - 1) : 0;
        auto mix = [t](Uint8 a, Uint8 b) { return static_cast<Uint8>(a + (b - a) * t); };
        Box(x, y + row, w, 1,
            {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b),
             mix(top.a, bottom.a)});
    }
}

void Frame::Box(float x, float y, float w, float h, Tint c) {
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    const SDL_FRect box{x, y, w, h};
    SDL_RenderFillRectF(renderer_, &box);
}

void Frame::Disc(float cx, float cy, float r, Tint c) {
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    // One horizontal line per pixel of height, with its half width from Pythagoras: for r = 5, the
    // line at dy = 3 reaches 4 to each side.
    for (float dy = -r; dy <= r; dy += 1.0f) {
        const float half = std::sqrt(std::max(0.0f, r * r - dy * dy));
        SDL_RenderDrawLineF(renderer_, cx - half, cy + dy, cx + half, cy + dy);
    }
}

void Frame::Glow(float cx, float cy, float r, Tint c) {
    constexpr int kRings = 12;
    // The discs overlap, so their weak alphas add up towards the centre. With c.a = 200 the
    // outermost ring gets alpha 0 and the innermost 64.
    for (int i = kRings; i >= 1; --i) {
        const float f = static_cast<float>(i) / kRings;
        Tint ring = c;
        ring.a = static_cast<Uint8>(c.a * (1.0f - f) * 0.35f);
        Disc(cx, cy, r * f, ring);
    }
}

SDL_Texture* Frame::SpriteTexture(const std::string& name) {
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
    const auto file = spriteFolder_ / (name + ".png");
    SDL_Surface* picture = IMG_Load(file.c_str());
    SDL_Texture* texture = picture ? SDL_CreateTextureFromSurface(renderer_, picture) : nullptr;
    if (picture) SDL_FreeSurface(picture);
    if (!texture) std::fprintf(stderr, "videogen: no sprite %s\n", file.c_str());
    // A failed load is stored as null too, so a missing sprite is reported once and then skipped
    // by Sprite.
    sprites_[name] = texture;
    return texture;
}

void Frame::Sprite(const std::string& name, float cx, float cy, float scale, float degrees,
                   Tint c) {
    SDL_Texture* texture = SpriteTexture(name);
    if (!texture) return;
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    // The texture is shared by all uses of this name and keeps its tint, so both values are set
    // before each copy.
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    const SDL_FRect target{cx - w * scale / 2, cy - h * scale / 2, w * scale, h * scale};
    SDL_RenderCopyExF(renderer_, texture, nullptr, &target, degrees, nullptr, SDL_FLIP_NONE);
}

TTF_Font* Frame::Font(int size) {
    if (auto it = fonts_.find(size); it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(fontFile_.c_str(), size);
    if (!font) std::fprintf(stderr, "videogen: no font %s\n", fontFile_.c_str());
    fonts_[size] = font;
    return font;
}

void Frame::Text(const std::string& text, float cx, float cy, int size, Tint c) {
    TTF_Font* font = Font(size);
    if (!font || text.empty() || c.a == 0) return;
    SDL_Surface* line = TTF_RenderUTF8_Blended(font, text.c_str(), {c.r, c.g, c.b, 255});
    if (!line) return;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, line);
    SDL_SetTextureAlphaMod(texture, c.a);
    // A dark shadow keeps light text readable on any picture.
    const SDL_FRect shadow{cx - line->w / 2.0f + 2, cy - line->h / 2.0f + 2,
                           static_cast<float>(line->w), static_cast<float>(line->h)};
    // Colour modulation multiplies, so 0 turns the same glyphs black for the shadow and 255 brings
    // their own colour back.
    SDL_SetTextureColorMod(texture, 0, 0, 0);
    SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(c.a * 0.7f));
    SDL_RenderCopyF(renderer_, texture, nullptr, &shadow);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, c.a);
    const SDL_FRect target{shadow.x - 2, shadow.y - 2, shadow.w, shadow.h};
    SDL_RenderCopyF(renderer_, texture, nullptr, &target);
    SDL_DestroyTexture(texture);
    SDL_FreeSurface(line);
}

void Frame::Fade(Uint8 alpha) {
    Box(0, 0, static_cast<float>(width_), static_cast<float>(height_), {0, 0, 0, alpha});
}

const Uint8* Frame::Pixels() const {
    return static_cast<const Uint8*>(surface_->pixels);
}

// Clamps to 0..1, then eases with 3x² - 2x³, so motion starts and stops gently: Ramp(1, 0, 4) has
// x = 0.25 and returns about 0.156. `from` and `to` must differ, as their difference is the
// divisor.
float Ramp(float t, float from, float to) {
    const float x = std::clamp((t - from) / (to - from), 0.0f, 1.0f);
    return x * x * (3 - 2 * x);
}

// The smaller of the rising and falling curves wins, so a span shorter than in + out never reaches
// 255. For start 0.3, end 4.4 and the default 0.6 fades, t = 0.6 gives 127 and t = 2 gives 255.
Uint8 FadeInOut(float t, float start, float end, float in, float out) {
    const float v = std::min(Ramp(t, start, start + in), 1.0f - Ramp(t, end - out, end));
    return static_cast<Uint8>(255 * std::clamp(v, 0.0f, 1.0f));
}

}  // namespace sb::film
