#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace sb {

class Engine;

/// When a windowed run stops.
struct RunLimits {
    std::optional<int64_t> frames;
    std::optional<double> seconds;
    /// Asked before each frame; true stops the run (the autoplay bot is done).
    std::function<bool()> finished;
};

/// The program's way into the window back end, free of SDL types so that the program's own
/// code never sees SDL. The back end is a shared module of its own, which the program opens
/// only when a window or a picture is wanted (WindowModule in src/app), so a headless run
/// never maps SDL and the libraries it pulls in; tests may link it as an ordinary library.
class WindowProgram {
  public:
    /// Whether a window can be opened here: SDL's video starts and finds a display. The
    /// program asks only once the environment names one (DisplayNamed).
    static bool DisplayAvailable();
    /// Whether the environment names a display SDL would show a window on: DISPLAY or
    /// WAYLAND_DISPLAY set, and SDL's driver not forced to "dummy" or "offscreen". Needs no SDL,
    /// so it is defined here, where the program sees it without opening the module.
    static bool DisplayNamed() {
        if (const char* driver = std::getenv("SDL_VIDEODRIVER")) {
            if (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)
                return false;
        }
        // Without a display server SDL would fall back to a driver that shows nothing.
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        return (x11 && *x11) || (wayland && *wayland);
    }
    /// Adds the back end to the engine, with a window or (offscreen) a picture in memory drawn
    /// by SDL's software renderer, which needs no display. Call it before the first frame.
    /// False, with `error` set, when that fails.
    static bool Attach(Engine& engine, bool offscreen, bool fullscreen, std::string* error);
    /// What was opened, for the first line ("window 1280x720, renderer opengl").
    static std::string Describe(Engine& engine);
    /// Runs frames at 60 a second on the real clock, each one fixed step of 1/60 s, until the
    /// window is closed or a limit is reached. Returns the frames run.
    static int64_t RunPaced(Engine& engine, const RunLimits& limits);
    /// Writes the last drawn picture as a PNG; false (with a log error) when it cannot.
    static bool SaveScreenshot(Engine& engine, const std::filesystem::path& file);
};

/// The back end's operations as the program finds them in the module: one table, looked up by
/// its entry's name (kWindowProgramEntry) once the module is open.
struct WindowProgramTable {
    bool (*displayAvailable)();
    bool (*attach)(Engine& engine, bool offscreen, bool fullscreen, std::string* error);
    std::string (*describe)(Engine& engine);
    int64_t (*runPaced)(Engine& engine, const RunLimits& limits);
    bool (*saveScreenshot)(Engine& engine, const std::filesystem::path& file);
};

/// The module's file name, and the name of its one exported function.
inline constexpr const char* kWindowModuleFile = "libsb_sdl.so";
inline constexpr const char* kWindowProgramEntry = "sb_window_program_table";

}  // namespace sb

/// The module's entry: the table of WindowProgram's operations.
extern "C" const sb::WindowProgramTable* sb_window_program_table();
