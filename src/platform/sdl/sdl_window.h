#pragma once

#include <filesystem>
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace sb {

/// How the window (or the offscreen picture) is made.
struct WindowSettings {
    std::string title = "Strainbreaker";
    /// The picture the game draws, in pixels; it is scaled to the window with letterboxing.
    int logicalWidth = 1280;
    int logicalHeight = 720;
    /// Starting window size in screen pixels (ignored offscreen).
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullscreen = false;
    /// No window at all: SDL's software renderer draws onto a surface in memory, which needs
    /// no display.
    bool offscreen = false;
    /// Skip the hardware renderer (it is tried first, then the software one).
    bool forceSoftware = false;
};

/// The window and its renderer, or an offscreen surface with a software renderer. The renderer's
/// coordinates are always the logical resolution, whatever the window's size.
class SdlWindow {
  public:
    /// Null, with `error` set, when SDL cannot make the window or the renderer.
    static std::unique_ptr<SdlWindow> Open(const WindowSettings& settings, std::string* error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Renderer* Renderer() const { return renderer_; }
    SDL_Window* Window() const { return window_; }
    int LogicalWidth() const { return settings_.logicalWidth; }
    int LogicalHeight() const { return settings_.logicalHeight; }
    bool IsOffscreen() const { return settings_.offscreen; }
    bool IsSoftware() const { return software_; }
    bool IsFullscreen() const { return fullscreen_; }
    /// Switches between a window and desktop fullscreen.
    void ToggleFullscreen();
    /// The name SDL gives the renderer in use ("opengl", "software", ...).
    std::string RendererName() const;

    /// Shows what was drawn (offscreen the surface simply keeps it).
    void Present();
    /// Writes the last drawn picture at the logical resolution as a PNG; false with a log
    /// error when it cannot.
    bool SavePng(const std::filesystem::path& file) const;

  private:
    explicit SdlWindow(const WindowSettings& settings) : settings_(settings) {}
    bool OpenOffscreen(std::string* error);
    bool OpenWindow(std::string* error);

    WindowSettings settings_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // offscreen target
    bool software_ = false;
    bool fullscreen_ = false;
};

}  // namespace sb
