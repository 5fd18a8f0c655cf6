#include "platform/sdl/sprite_library.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>

#include "platform/core/log.h"

namespace sb {

namespace {

bool IsPlainName(const std::string& name) {
    return !name.empty() && name.size() < 128 && name.front() != '.' &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' ||
                      c == '.' || c == ' ';
           });
}

}  // namespace

SpriteLibrary::SpriteLibrary(SDL_Renderer* renderer, std::filesystem::path folder)
    : renderer_(renderer), folder_(std::move(folder)) {}

SpriteLibrary::~SpriteLibrary() {
    for (auto& [name, sprite] : loaded_) SDL_DestroyTexture(sprite.texture);
}

const SpriteTexture* SpriteLibrary::Find(const std::string& name) {
    if (auto it = loaded_.find(name); it != loaded_.end()) return &it->second;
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
        return nullptr;
    }
    SpriteTexture sprite;
    sprite.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    sprite.width = surface->w;
    sprite.height = surface->h;
    SDL_FreeSurface(surface);
    if (!sprite.texture) {
        Log::Warning("cannot make a texture of sprite '" + name + "': " + SDL_GetError());
        missing_[name] = true;
        return nullptr;
    }
    SDL_SetTextureBlendMode(sprite.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(sprite.texture, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return &loaded_.emplace(name, sprite).first->second;
}

void SpriteLibrary::SetSmooth(bool smooth) {
    if (smooth == smooth_) return;
    smooth_ = smooth;
    for (auto& [name, sprite] : loaded_)
        SDL_SetTextureScaleMode(sprite.texture,
                                smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

}  // namespace sb
