#pragma once

#include <filesystem>
#include <map>
#include <string>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace sb {

/// A loaded sprite picture.
struct SpriteTexture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
};

/// The sprites of the assets' sprites folder as textures, loaded by plain name ("player_rifle"
/// is sprites/player_rifle.png) on first use and kept. A name that is not a plain file name,
/// or a file that is missing or damaged, gives null and one warning.
class SpriteLibrary {
  public:
    /// Pictures drawn at this many pixels per world unit come out at their size in the world.
    static constexpr float kPixelsPerUnit = 64.0f;

    SpriteLibrary(SDL_Renderer* renderer, std::filesystem::path folder);
    ~SpriteLibrary();
    SpriteLibrary(const SpriteLibrary&) = delete;
    SpriteLibrary& operator=(const SpriteLibrary&) = delete;

    const SpriteTexture* Find(const std::string& name);
    /// The sprite's shape in plain white (its alpha kept), for outlines tinted at will.
    const SpriteTexture* FindSilhouette(const std::string& name);
    /// Smooth (linear) or blocky (nearest) scaling for every texture, loaded or to come.
    void SetSmooth(bool smooth);
    bool IsSmooth() const { return smooth_; }
    size_t LoadedCount() const { return loaded_.size(); }
    /// Pixels along each edge of the sprite that keep their size when it is stretched (panels,
    /// buttons), from the folder's slices.txt ("panel 18" per line); 0 for plain stretching.
    int SliceBorder(const std::string& name);

  private:
    SDL_Surface* LoadSurface(const std::string& name);
    SpriteTexture MakeTexture(SDL_Surface* surface);

    SDL_Renderer* renderer_;
    std::filesystem::path folder_;
    std::map<std::string, SpriteTexture> loaded_;
    std::map<std::string, SpriteTexture> silhouettes_;
    std::map<std::string, bool> missing_;
    std::map<std::string, int> borders_;
    bool bordersRead_ = false;
    bool smooth_ = true;
};

}  // namespace sb
