/*
 * Ties SDL to the engine's frame. Open makes the window first and then the sprite, text, UI and
 * world helpers that draw through its renderer, followed by the input translator and, if wanted,
 * the sound. ReadInput empties SDL's event queue, keeping quit requests and the window's own keys
 * and passing the rest to the translator; Draw paints the world, then the UI over it, presents the
 * picture and brings the sound up to date. Until Open has made a window, both return at once.
 */
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input_system.h"
#include "platform/render/camera.h"
#include "platform/sdl/sdl_audio_output.h"
#include "platform/sdl/sdl_input_translator.h"
#include "platform/sdl/sprite_library.h"
#include "platform/sdl/text_painter.h"
#include "platform/sdl/ui_painter.h"
#include "platform/sdl/world_painter.h"
#include "platform/services/quality_settings.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"
#include "platform/video/video_system.h"

namespace sb {

namespace {

constexpr Uint32 kSdlParts = SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;

}  // namespace

SdlBackend::SdlBackend(Engine& engine) : EngineService(engine, ServiceRank::kWindow) {}

// The order matters: the painters hold references to the sprites and the text, and those were made
// with the window's renderer, so each goes before what it leans on. The translator closes its
// controllers while SDL's controller part is still running, which is why that part is shut down
// last.
SdlBackend::~SdlBackend() {
    audio_.reset();
    translator_.reset();
    world_.reset();
    ui_.reset();
    text_.reset();
    sprites_.reset();
    window_.reset();
    if (sdlStarted_) SDL_QuitSubSystem(kSdlParts);
}

bool SdlBackend::Open(const WindowSettings& settings, std::string* error, bool withSound) {
    if (window_) return true;
    // SDL counts the starts of each part, and the destructor gives back just one. The flag keeps a
    // second Open, after the window failed the first time, from starting them again.
    if (!sdlStarted_) {
        if (SDL_InitSubSystem(kSdlParts) != 0) {
            if (error) *error = std::string("cannot start SDL: ") + SDL_GetError();
            return false;
        }
        sdlStarted_ = true;
    }
    window_ = SdlWindow::Open(settings, error);
    if (!window_) return false;
    Engine& engine = GetEngine();
    const Vector2 logical{static_cast<float>(settings.logicalWidth),
                          static_cast<float>(settings.logicalHeight)};
    sprites_ =
        std::make_unique<SpriteLibrary>(window_->Renderer(), engine.AssetsFolder() / "sprites");
    text_ = std::make_unique<TextPainter>(window_->Renderer(), std::nullopt,
                                          engine.AssetsFolder() / "fonts");
    ui_ = std::make_unique<UiPainter>(window_->Renderer(), *sprites_, *text_, logical);
    world_ = std::make_unique<WorldPainter>(window_->Renderer(), *sprites_, logical);
    translator_ = std::make_unique<SdlInputTranslator>(engine.Service<InputSystem>(), logical);
    translator_->OpenPresentControllers();
    if (withSound) audio_ = std::make_unique<SdlAudioOutput>();
    SetWindowIcon();
    return true;
}

void SdlBackend::SetWindowIcon() {
    // An offscreen picture has no SDL window to carry an icon. If the file cannot be loaded, the
    // window simply keeps its default one. SDL copies the pixels, so the surface can be freed
    // straight away.
    if (!window_->Window()) return;
    const auto file = GetEngine().AssetsFolder() / "sprites" / "player_rifle.png";
    if (SDL_Surface* icon = IMG_Load(file.string().c_str())) {
        SDL_SetWindowIcon(window_->Window(), icon);
        SDL_FreeSurface(icon);
    }
}

void SdlBackend::ReadInput() {
    if (!window_) return;
    // Done before the queue is read, so that this frame's pointer events are converted with the
    // current top canvas.
    UpdatePointerMapping();
    UpdateCameraAspect();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            quitRequested_ = true;
            continue;
        }
        // Alt+Enter is the window's: as Return it would also press the focused button.
        if (HandleWindowKeys(event)) continue;
        translator_->Handle(event);
    }
}

bool SdlBackend::HandleWindowKeys(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN) return false;
    const SDL_Keycode key = event.key.keysym.sym;
    const bool altEnter = key == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT);
    if (key != SDLK_F11 && !altEnter) return false;
    // Auto-repeat of a held key is swallowed too but does not toggle again; otherwise holding F11
    // would make the window flicker between modes.
    if (!event.key.repeat) window_->ToggleFullscreen();
    return true;
}

void SdlBackend::UpdatePointerMapping() {
    // Pointers are given in the units of the top canvas, the one they reach first.
    const auto* ui = GetEngine().FindService<UiSystem>();
    if (!ui) return;
    const std::vector<Canvas*> canvases = ui->Canvases();
    const Canvas* top = nullptr;
    for (const Canvas* canvas : canvases) {
        // On equal orders the later canvas wins: with orders 0, 5, 5 the third is taken.
        if (!top || canvas->sortingOrder >= top->sortingOrder) top = canvas;
    }
    if (top) translator_->SetCanvasMapping(ui_->MappingOf(*top));
}

// Runs before the input and again before drawing, so a camera that became the main one in between
// is also drawn with the right shape.
void SdlBackend::UpdateCameraAspect() {
    // Game code converts viewport points with the camera; it must see the picture's shape.
    if (Camera* camera = Camera::Main(GetEngine()))
        camera->aspect = static_cast<float>(window_->LogicalWidth()) / window_->LogicalHeight();
}

void SdlBackend::Draw() {
    if (!window_) return;
    Engine& engine = GetEngine();
    UpdateCameraAspect();
    // Read anew each frame, so a changed setting shows in the next picture, and kept so that
    // DrawnQualityLevel tells what was really used.
    qualityLevel_ = engine.Service<QualitySettings>().QualityLevel();
    world_->Draw(engine, DrawQuality::ForLevel(qualityLevel_));
    if (const auto* ui = engine.FindService<UiSystem>())
        ui_->Draw(*ui, engine.FindService<VideoSystem>());
    window_->Present();
    if (audio_) audio_->Update(engine);
    ++drawnFrames_;
}

bool SdlBackend::SaveScreenshot(const std::filesystem::path& file) const {
    if (!window_) {
        Log::Error("no picture to save: the window back end is not open");
        return false;
    }
    return window_->SavePng(file);
}

}  // namespace sb
