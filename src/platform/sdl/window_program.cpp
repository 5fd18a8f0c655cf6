/*
 * Opens a window or an offscreen picture for an engine and runs its frames at a steady pace.
 * Attach comes first, since it adds the back end to the engine as a service; the other functions
 * that take an engine look that service up and, without it, answer "no window", zero frames or
 * false. DisplayAvailable needs no engine and can be asked beforehand. The table at the end hands
 * the functions out as plain pointers.
 */
#include "platform/sdl/window_program.h"

#include <SDL.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/sdl/frame_pacer.h"
#include "platform/sdl/sdl_backend.h"

namespace sb {

// SDL counts the starts of a subsystem, so the quit undoes this call's own start and leaves video
// that was already running as it was.
bool WindowProgram::DisplayAvailable() {
    if (!DisplayNamed()) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const bool usable = SDL_GetNumVideoDisplays() > 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return usable;
}

bool WindowProgram::Attach(Engine& engine, bool offscreen, bool fullscreen, std::string* error) {
    WindowSettings settings;
    settings.offscreen = offscreen;
    settings.fullscreen = fullscreen;
    return engine.Service<SdlBackend>().Open(settings, error, !offscreen);
}

std::string WindowProgram::Describe(Engine& engine) {
    const SdlBackend* backend = engine.FindService<SdlBackend>();
    if (!backend || !backend->IsOpen()) return "no window";
    const SdlWindow& window = *backend->GetWindow();
    return std::string(window.IsOffscreen() ? "offscreen picture " : "window ") +
           std::to_string(window.LogicalWidth()) + "x" + std::to_string(window.LogicalHeight()) +
           ", renderer " + window.RendererName();
}

// Limits are tested before a frame, so a limit of 0 frames runs none. The seconds are compared
// with the engine's own clock, not with the time since this call: an engine already at 5 s stops
// at once under a limit of 3.
int64_t WindowProgram::RunPaced(Engine& engine, const RunLimits& limits) {
    SdlBackend* backend = engine.FindService<SdlBackend>();
    FramePacer pacer;
    int64_t frames = 0;
    while (backend && !backend->QuitRequested()) {
        if (limits.frames && frames >= *limits.frames) break;
        if (limits.seconds && engine.Time().time >= *limits.seconds) break;
        if (limits.finished && limits.finished()) break;
        engine.Frame(pacer.FrameTime());
        ++frames;
        pacer.WaitForNextFrame();
    }
    // Frames that took longer than their 1/60 s: the machine could not keep up.
    Log::Info("window: " + std::to_string(frames) + " frames, " +
              std::to_string(pacer.LateFrames()) + " late");
    return frames;
}

bool WindowProgram::SaveScreenshot(Engine& engine, const std::filesystem::path& file) {
    const SdlBackend* backend = engine.FindService<SdlBackend>();
    return backend && backend->SaveScreenshot(file);
}

}  // namespace sb

// C linkage keeps the name unmangled, so that a lookup by kWindowProgramEntry finds it. The
// entries are matched to WindowProgramTable by position, so both orders must change together.
extern "C" const sb::WindowProgramTable* sb_window_program_table() {
    static const sb::WindowProgramTable table = {
        &sb::WindowProgram::DisplayAvailable, &sb::WindowProgram::Attach,
        &sb::WindowProgram::Describe,         &sb::WindowProgram::RunPaced,
        &sb::WindowProgram::SaveScreenshot,
    };
    return &table;
}
