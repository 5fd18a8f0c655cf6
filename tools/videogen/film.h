#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace sb::film {

struct Tint {
    Uint8 r = 255, g = 255, b = 255, a = 255;
};

/// One picture of a clip, drawn with SDL's software renderer into an RGBA surface: filled
/// boxes and discs, the game's own sprites (scaled, turned, tinted) and text in the game's font.
class Frame {
  public:
    Frame(int width, int height, const std::filesystem::path& sprites, const std::string& font);
    ~Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    void Clear(Tint c);
    /// A vertical gradient over the box.
    void Gradient(float x, float y, float w, float h, Tint top, Tint bottom);
    void Box(float x, float y, float w, float h, Tint c);
    void Disc(float cx, float cy, float r, Tint c);
    /// A soft light fading out to `r`.
    void Glow(float cx, float cy, float r, Tint c);
    /// A sprite of assets/sprites centred at (cx, cy), `scale` times its size, turned by
    /// `degrees` (clockwise on screen).
    void Sprite(const std::string& name, float cx, float cy, float scale, float degrees = 0,
                Tint c = {});
    /// One line of text centred at (cx, cy), `size` pixels tall.
    void Text(const std::string& text, float cx, float cy, int size, Tint c);
    /// The whole picture darkened (alpha 0..255 of black over it).
    void Fade(Uint8 alpha);
    const Uint8* Pixels() const;

  private:
    SDL_Texture* SpriteTexture(const std::string& name);
    TTF_Font* Font(int size);

    int width_;
    int height_;
    std::filesystem::path spriteFolder_;
    std::string fontFile_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::map<std::string, SDL_Texture*> sprites_;
    std::map<int, TTF_Font*> fonts_;
};

/// Smooth 0..1 ramp of `t` between `from` and `to`.
float Ramp(float t, float from, float to);
/// 0..255 that rises over `in` seconds after `start` and falls over `out` seconds before `end`.
Uint8 FadeInOut(float t, float start, float end, float in = 0.6f, float out = 0.6f);

}  // namespace sb::film
