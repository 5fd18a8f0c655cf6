/*
 * Makes the surface that everything is drawn on, either a real window or an offscreen picture in
 * memory, and hides the difference behind one renderer. Open chooses the path from the settings
 * and hands out an object only when its renderer exists. Offscreen, surface_ is set and window_
 * stays null; with a window it is the other way round, and the other methods tell the two cases
 * apart by these pointers. Present shows what was drawn, and SavePng writes it to a file.
 */
#include "platform/sdl/sdl_window.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/core/log.h"

namespace sb {

namespace {

std::string SdlError(const char* what) {
    return std::string(what) + ": " + SDL_GetError();
}

}  // namespace

// The object exists before anything is opened, so on failure its destructor frees the renderer,
// surface or window already made. The openers always get a real string for the reason; the
// caller's `error` may be null.
std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowSettings& settings, std::string* error) {
    std::unique_ptr<SdlWindow> window(new SdlWindow(settings));
    std::string reason;
    const bool opened =
        settings.offscreen ? window->OpenOffscreen(&reason) : window->OpenWindow(&reason);
    if (!opened) {
        if (error) *error = reason;
        return nullptr;
    }
    // SDL's default for filled shapes and lines is to overwrite, ignoring alpha; with blending on,
    // translucent ones mix with what lies below.
    SDL_SetRenderDrawBlendMode(window->renderer_, SDL_BLENDMODE_BLEND);
    return window;
}

bool SdlWindow::OpenOffscreen(std::string* error) {
    // The software renderer needs no video driver: it draws straight into this surface.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, settings_.logicalWidth, settings_.logicalHeight,
                                              32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        *error = SdlError("cannot make the offscreen picture");
        return false;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        *error = SdlError("cannot make the software renderer");
        return false;
    }
    software_ = true;
    return true;
}

bool SdlWindow::OpenWindow(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *error = SdlError("no display");
        return false;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ =
        SDL_CreateWindow(settings_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         settings_.windowWidth, settings_.windowHeight, flags);
    if (!window_) {
        *error = SdlError("cannot open the window");
        return false;
    }
    fullscreen_ = settings_.fullscreen;
    if (!settings_.forceSoftware)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    // Reached without a renderer either because software was asked for or because the hardware one
    // failed; only the failure is worth a warning.
    if (!renderer_) {
        if (!settings_.forceSoftware)
            Log::Warning(SdlError("no hardware renderer, drawing in software"));
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        software_ = true;
    }
    if (!renderer_) {
        *error = SdlError("cannot make a renderer");
        return false;
    }
    // Letterboxing: the picture keeps its shape, bars fill the rest of the window.
    SDL_RenderSetLogicalSize(renderer_, settings_.logicalWidth, settings_.logicalHeight);
    return true;
}

SdlWindow::~SdlWindow() {
    // The renderer goes first because it draws into the surface or the window.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    // An offscreen picture has no window and never started SDL's video part, so there is nothing
    // to give back.
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void SdlWindow::ToggleFullscreen() {
    if (!window_) return;
    fullscreen_ = !fullscreen_;
    // The desktop kind of fullscreen keeps the screen's own resolution, and the logical size
    // scales the picture to it; 0 goes back to a normal window.
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

std::string SdlWindow::RendererName() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "unknown";
    return info.name;
}

void SdlWindow::Present() {
    SDL_RenderPresent(renderer_);
}

// Offscreen, the surface already holds the pixels and is written directly; with a window they are
// first read back into a temporary surface of the renderer's output size, which may differ from
// the logical size.
bool SdlWindow::SavePng(const std::filesystem::path& file) const {
    SDL_RenderFlush(renderer_);  // queued drawing reaches the surface only when flushed
    SDL_Surface* picture = surface_;
    SDL_Surface* read = nullptr;
    if (!picture) {
        int width = 0, height = 0;
        SDL_GetRendererOutputSize(renderer_, &width, &height);
        read = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!read || SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                          read->pixels, read->pitch) != 0) {
            Log::Error(SdlError("cannot read the picture back"));
            SDL_FreeSurface(read);
            return false;
        }
        picture = read;
    }
    const bool saved = IMG_SavePNG(picture, file.string().c_str()) == 0;
    if (!saved) Log::Error("cannot write " + file.string() + ": " + IMG_GetError());
    // Frees only the temporary copy. Offscreen `read` is still null, which SDL_FreeSurface
    // accepts, and surface_ stays with the window object for further drawing.
    SDL_FreeSurface(read);
    return saved;
}

}  // namespace sb
