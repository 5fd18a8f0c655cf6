#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/engine_service.h"
#include "platform/sdl/sdl_window.h"

union SDL_Event;

namespace sb {

class SdlAudioOutput;
class SdlInputTranslator;
class SpriteLibrary;
class TextPainter;
class UiPainter;
class WorldPainter;

/// The window back end as an engine service: in ReadInput it takes SDL's events and feeds them
/// to the input model; in Draw it draws the state the presentation services keep (the world
/// through the camera, then the UI) and shows the picture. It is added only when a window or
/// an offscreen picture is wanted; headless runs never make it.
///
/// Made by engine.Service<SdlBackend>() and then opened once. Its rank puts its ReadInput
/// before the input model's, so the events it feeds are applied in the same frame.
class SdlBackend : public EngineService {
  public:
    explicit SdlBackend(Engine& engine);
    ~SdlBackend() override;

    /// Starts SDL's event and controller parts, opens the window or the offscreen picture and
    /// (when `withSound`) the sound device. False, with `error` set, when the picture cannot
    /// be made; the service then does nothing. No sound device is only a warning.
    bool Open(const WindowSettings& settings, std::string* error, bool withSound = true);
    bool IsOpen() const { return window_ != nullptr; }
    SdlWindow* GetWindow() const { return window_.get(); }
    SdlInputTranslator* Translator() const { return translator_.get(); }
    TextPainter* Text() const { return text_.get(); }
    SpriteLibrary* Sprites() const { return sprites_.get(); }
    WorldPainter* World() const { return world_.get(); }
    SdlAudioOutput* Audio() const { return audio_.get(); }
    /// The quality level the last frame was drawn at (0 lowest to 3).
    int DrawnQualityLevel() const { return qualityLevel_; }

    /// The window was closed (or the program was asked to stop).
    bool QuitRequested() const { return quitRequested_; }
    /// Writes the last drawn picture as a PNG.
    bool SaveScreenshot(const std::filesystem::path& file) const;
    /// Frames drawn so far.
    long DrawnFrames() const { return drawnFrames_; }

    void ReadInput() override;
    void Draw() override;

  private:
    /// The window's own keys (F11, Alt+Enter); true when the event was one, so that the game
    /// does not see it too.
    bool HandleWindowKeys(const SDL_Event& event);
    void UpdatePointerMapping();
    void UpdateCameraAspect();
    void SetWindowIcon();

    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<SpriteLibrary> sprites_;
    std::unique_ptr<TextPainter> text_;
    std::unique_ptr<UiPainter> ui_;
    std::unique_ptr<WorldPainter> world_;
    std::unique_ptr<SdlAudioOutput> audio_;
    std::unique_ptr<SdlInputTranslator> translator_;
    bool sdlStarted_ = false;
    bool quitRequested_ = false;
    long drawnFrames_ = 0;
    int qualityLevel_ = 2;
};

}  // namespace sb
