/*
 * Renders strings to white textures with SDL_ttf, caches them and tints them as they are drawn.
 * Draw and Measure both go through Render, which looks in the cache first and otherwise resolves
 * the font name with FileOf, opens it with FontOfSize and uploads the result. Colour is not part
 * of the cache key, so one texture serves a text in every colour. A use counter stamps each entry
 * so that EvictOld can drop the older half when the cache is full. An empty default font path
 * means that nothing is drawn.
 */
#include "platform/sdl/text_painter.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <vector>

#include "platform/core/log.h"
#include "platform/sdl/font_locator.h"

namespace sb {

namespace {

constexpr size_t kMaxCachedTexts = 512;

Uint8 Channel(float value) {
    return static_cast<Uint8>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

TextPainter::TextPainter(SDL_Renderer* renderer, std::optional<std::filesystem::path> font,
                         std::filesystem::path fontFolder)
    : renderer_(renderer), fontFolder_(std::move(fontFolder)) {
    if (!font) font = FontLocator::Find();
    if (!font) {
        Log::Warning(
            "no TrueType font found on this machine; texts are not drawn "
            "(install fonts-dejavu-core or set STRAINBREAKER_FONT)");
        return;
    }
    if (TTF_Init() != 0) {
        Log::Warning(std::string("cannot start the font library: ") + TTF_GetError());
        return;
    }
    initialised_ = true;
    fontFile_ = *font;
    // Opening the default size once proves that the file is usable; on failure the cleared path
    // makes HasFont false, and Render then returns null at once.
    if (!FontOfSize(fontFile_, TextStyle{}.size)) fontFile_.clear();
}

TextPainter::~TextPainter() {
    ClearCache();
    // Fonts have to be closed before TTF_Quit; failed opens are stored as null and skipped.
    for (auto& [key, font] : fonts_) {
        if (font) TTF_CloseFont(font);
    }
    if (initialised_) TTF_Quit();
}

TTF_Font* TextPainter::FontOfSize(const std::filesystem::path& file, int size) {
    // Clamped before the key is built, so sizes 1 and 4 share one open font.
    size = std::clamp(size, 4, 400);
    const auto key = std::make_pair(file, size);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(file.string().c_str(), size);
    if (!font) Log::Warning("cannot open the font " + file.string() + ": " + TTF_GetError());
    fonts_.emplace(key, font);  // a failure is remembered, so it is reported once
    return font;
}

const std::filesystem::path& TextPainter::FileOf(const std::string& name) {
    if (name.empty()) return fontFile_;
    if (auto it = named_.find(name); it != named_.end()) return it->second;
    auto folders = FontLocator::SearchFolders();
    if (!fontFolder_.empty()) folders.insert(folders.begin(), fontFolder_);
    // A name with a path separator could lead out of the searched folders, so it is not looked up
    // and gets the default font.
    const bool plain =
        name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
    const auto found = plain ? FontLocator::FindIn(folders, name + ".ttf") : std::nullopt;
    if (!found) Log::Warning("no font '" + name + "' on this machine; the default font is used");
    // The fallback is stored under the name too, so a font that is not found is searched for and
    // reported once.
    return named_[name] = found.value_or(fontFile_);
}

// The returned pointer is good only until the next Render or ClearCache, since either may destroy
// the texture behind it.
const TextPainter::Rendered* TextPainter::Render(const std::string& text, const TextStyle& style) {
    if (!HasFont() || text.empty()) return nullptr;
    // Without wrapping, alignment only moves the finished texture, so it is left out of the key
    // and a left and a centred copy share one entry.
    const TextAlign lines = style.wrapWidth > 0 ? style.align : TextAlign::Left;
    const Key key{style.font, style.size, style.wrapWidth, lines, text};
    if (auto it = cache_.find(key); it != cache_.end()) {
        it->second.lastUse = ++uses_;
        return &it->second;
    }
    TTF_Font* font = FontOfSize(FileOf(style.font), style.size);
    if (!font) font = FontOfSize(fontFile_, style.size);
    if (!font) return nullptr;
    const SDL_Color white{255, 255, 255, 255};
    if (style.wrapWidth > 0) {
        // The alignment is state of the shared font object, so it is set again before each wrapped
        // rendering.
        TTF_SetFontWrappedAlign(font, lines == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                      : lines == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                  : TTF_WRAPPED_ALIGN_LEFT);
    }
    SDL_Surface* surface =
        style.wrapWidth > 0 ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white,
                                                             static_cast<Uint32>(style.wrapWidth))
                            : TTF_RenderUTF8_Blended(font, text.c_str(), white);
    if (!surface) return nullptr;
    Rendered rendered;
    rendered.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    rendered.width = surface->w;
    rendered.height = surface->h;
    rendered.lastUse = ++uses_;
    SDL_FreeSurface(surface);
    if (!rendered.texture) return nullptr;
    SDL_SetTextureBlendMode(rendered.texture, SDL_BLENDMODE_BLEND);
    // Smooth when the window scales the picture, so that letters keep their shape.
    SDL_SetTextureScaleMode(rendered.texture, SDL_ScaleModeLinear);
    // Runs before the insertion, so the new entry cannot be evicted before it is returned.
    EvictOld();
    return &cache_.emplace(key, rendered).first->second;
}

void TextPainter::EvictOld() {
    if (cache_.size() < kMaxCachedTexts) return;
    // Texts that change every frame (timers, counters) would otherwise pile up.
    std::vector<uint64_t> uses;
    for (const auto& [key, rendered] : cache_) uses.push_back(rendered.lastUse);
    // The use stamps are distinct, so with 512 entries the value at index 256 removes 257 of them
    // and keeps the 255 used most recently.
    std::nth_element(uses.begin(), uses.begin() + uses.size() / 2, uses.end());
    const uint64_t median = uses[uses.size() / 2];
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.lastUse <= median) {
            SDL_DestroyTexture(it->second.texture);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

Vector2 TextPainter::Draw(const std::string& text, float x, float y, const TextStyle& style) {
    const Rendered* rendered = Render(text, style);
    if (!rendered || style.color.a <= 0.0f) return {};
    float left = x;
    // A 200 pixel wide text centred on x = 640 starts at 540.
    if (style.align == TextAlign::Center) left -= rendered->width / 2.0f;
    if (style.align == TextAlign::Right) left -= rendered->width;
    // The texture is shared by all uses of this text, so both tints are set anew for each draw.
    SDL_SetTextureColorMod(rendered->texture, Channel(style.color.r), Channel(style.color.g),
                           Channel(style.color.b));
    SDL_SetTextureAlphaMod(rendered->texture, Channel(style.color.a));
    const SDL_FRect target{left, y, static_cast<float>(rendered->width),
                           static_cast<float>(rendered->height)};
    SDL_RenderCopyF(renderer_, rendered->texture, nullptr, &target);
    return {static_cast<float>(rendered->width), static_cast<float>(rendered->height)};
}

Vector2 TextPainter::Measure(const std::string& text, const TextStyle& style) {
    // Rendering here fills the cache, so a Draw of the same text and style right after it costs no
    // second rendering.
    const Rendered* rendered = Render(text, style);
    if (!rendered) return {};
    return {static_cast<float>(rendered->width), static_cast<float>(rendered->height)};
}

void TextPainter::ClearCache() {
    for (auto& [key, rendered] : cache_) SDL_DestroyTexture(rendered.texture);
    cache_.clear();
}

}  // namespace sb
