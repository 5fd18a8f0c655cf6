#pragma once

#include <cstdint>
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
/// code never sees SDL.
class WindowProgram {
  public:
    /// Whether a window can be opened here: the environment names a display (and not SDL's
    /// dummy or offscreen driver) and SDL's video starts on it.
    static bool DisplayAvailable();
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

}  // namespace sb
