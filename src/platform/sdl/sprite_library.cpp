/*
 * Turns the PNG files of one folder into SDL textures on first request and hands out pointers to
 * them. A request passes through LoadSurface, which checks the name and remembers failed loads,
 * then through MakeTexture, which uploads the pixels. Plain pictures and white silhouettes are
 * kept in separate maps but share the record of missing names. Nothing is erased from either map,
 * so a returned pointer stays valid as long as the library lives.
 */
#include "platform/sdl/sprite_library.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/core/log.h"

namespace sb {

namespace {

// The name becomes part of a file path, so slashes are refused, and so is a leading dot:
// "player_rifle" passes, "../player" does not.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name.size() < 128 && name.front() != '.' &&
           std::all_of(name.begin(), name.end(), [](char c) {
               // isalnum is undefined for negative values, which a plain char can hold for
               // non-ASCII bytes, hence the cast.
               return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' ||
                      c == '.' || c == ' ';
           });
}

}  // namespace

SpriteLibrary::SpriteLibrary(SDL_Renderer* renderer, std::filesystem::path folder)
    : renderer_(renderer), folder_(std::move(folder)) {}

// SDL frees a renderer's textures together with the renderer, so the library has to be destroyed
// before it.
SpriteLibrary::~SpriteLibrary() {
    for (auto& [name, sprite] : loaded_) SDL_DestroyTexture(sprite.texture);
    for (auto& [name, sprite] : silhouettes_) SDL_DestroyTexture(sprite.texture);
}

SDL_Surface* SpriteLibrary::LoadSurface(const std::string& name) {
    if (missing_.count(name)) return nullptr;
    if (!IsPlainName(name)) {
        Log::Warning("sprite '" + name + "' is not a plain name; it is not drawn");
        missing_[name] = true;
        return nullptr;
    }
    const auto file = folder_ / (name + ".png");
    SDL_Surface* surface = IMG_Load(file.string().c_str());
    if (!surface) {
        Log::Warning("cannot load sprite '" + name + "' (" + file.string() +
                     "): " + IMG_GetError());
        missing_[name] = true;
    }
    return surface;
}

// Takes ownership of the surface and frees it on success and failure alike, so callers must not
// touch it afterwards.
SpriteTexture SpriteLibrary::MakeTexture(SDL_Surface* surface) {
    SpriteTexture sprite;
    sprite.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    sprite.width = surface->w;
    sprite.height = surface->h;
    SDL_FreeSurface(surface);
    if (!sprite.texture) {
        Log::Warning(std::string("cannot make a sprite texture: ") + SDL_GetError());
        return {};
    }
    SDL_SetTextureBlendMode(sprite.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(sprite.texture, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return sprite;
}

const SpriteTexture* SpriteLibrary::Find(const std::string& name) {
    if (auto it = loaded_.find(name); it != loaded_.end()) return &it->second;
    SDL_Surface* surface = LoadSurface(name);
    if (!surface) return nullptr;
    const SpriteTexture sprite = MakeTexture(surface);
    if (!sprite.texture) {
        missing_[name] = true;
        return nullptr;
    }
    return &loaded_.emplace(name, sprite).first->second;
}

const SpriteTexture* SpriteLibrary::FindSilhouette(const std::string& name) {
    if (auto it = silhouettes_.find(name); it != silhouettes_.end()) return &it->second;
    SDL_Surface* loaded = LoadSurface(name);
    if (!loaded) return nullptr;
    // RGBA32 fixes the order of the bytes in memory, so bytes 0 to 2 are colour and byte 3 is
    // alpha whatever the machine's endianness.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!surface) return nullptr;
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y) {
        // Rows lie pitch bytes apart, which can be more than the width times 4.
        auto* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < surface->w; ++x) row[x * 4] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
    }
    SDL_UnlockSurface(surface);
    const SpriteTexture sprite = MakeTexture(surface);
    if (!sprite.texture) return nullptr;
    return &silhouettes_.emplace(name, sprite).first->second;
}

int SpriteLibrary::SliceBorder(const std::string& name) {
    if (!bordersRead_) {
        // Set before reading, so the file is tried only once; if it cannot be opened, every border
        // is 0.
        bordersRead_ = true;
        std::ifstream in(folder_ / "slices.txt");
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::istringstream fields(line);
            std::string sprite;
            int border = 0;
            if (!(fields >> sprite) || sprite.front() == '#') continue;
            if (fields >> border && border >= 0) {
                // A sprite listed twice keeps its last border.
                borders_[sprite] = border;
            } else {
                Log::Warning("sprites/slices.txt line " + std::to_string(number) +
                             ": expected a sprite name and a border in pixels");
            }
        }
    }
    auto it = borders_.find(name);
    return it == borders_.end() ? 0 : it->second;
}

void SpriteLibrary::SetSmooth(bool smooth) {
    if (smooth == smooth_) return;
    smooth_ = smooth;
    const SDL_ScaleMode mode = smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    // SDL stores the scale mode in each texture, so existing ones are changed here; MakeTexture
    // reads smooth_ for later ones.
    for (auto& [name, sprite] : loaded_) SDL_SetTextureScaleMode(sprite.texture, mode);
    for (auto& [name, sprite] : silhouettes_) SDL_SetTextureScaleMode(sprite.texture, mode);
}

}  // namespace sb
