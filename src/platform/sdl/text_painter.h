#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "platform/core/math.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace sb {

enum class TextAlign { Left, Center, Right };

/// Where and how one piece of text is drawn, in logical pixels.
struct TextStyle {
    int size = 24;
    Color color = Color::White();
    TextAlign align = TextAlign::Left;
    /// Lines wrap at this width when above 0; the alignment then also places each line
    /// within the block.
    int wrapWidth = 0;
    /// A font by file name without ".ttf" ("DejaVuSans-Bold"), looked up in the extra folder
    /// and the machine's font folders; empty, or a name not found, is the default font.
    std::string font;
};

/// Draws text through SDL_ttf with a font found on this machine at run time. Each distinct text
/// is rendered once (white) and tinted when drawn. With no font the painter draws nothing and
/// says so once.
class TextPainter {
  public:
    /// `font`: the default font file, or nothing to look one up (FontLocator). `fontFolder` is
    /// searched first for named fonts (the game's assets/fonts).
    TextPainter(SDL_Renderer* renderer, std::optional<std::filesystem::path> font = std::nullopt,
                std::filesystem::path fontFolder = {});
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    bool HasFont() const { return !fontFile_.empty(); }
    const std::filesystem::path& FontFile() const { return fontFile_; }
    /// Draws `text` with its top edge at `y`; `x` is its left edge, centre or right edge by the
    /// alignment. Returns the drawn size (0 x 0 when nothing was drawn).
    Vector2 Draw(const std::string& text, float x, float y, const TextStyle& style);
    /// The size `text` would take.
    Vector2 Measure(const std::string& text, const TextStyle& style);
    /// Drops the rendered texts (kept between frames otherwise).
    void ClearCache();

  private:
    struct Rendered {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        uint64_t lastUse = 0;
    };
    using Key = std::tuple<std::string, int, int, TextAlign, std::string>;
    TTF_Font* FontOfSize(const std::filesystem::path& file, int size);
    const std::filesystem::path& FileOf(const std::string& name);
    const Rendered* Render(const std::string& text, const TextStyle& style);
    void EvictOld();

    SDL_Renderer* renderer_;
    std::filesystem::path fontFile_;
    bool initialised_ = false;
    std::filesystem::path fontFolder_;
    std::map<std::pair<std::filesystem::path, int>, TTF_Font*> fonts_;
    std::map<std::string, std::filesystem::path> named_;
    std::map<Key, Rendered> cache_;
    uint64_t uses_ = 0;
};

}  // namespace sb
