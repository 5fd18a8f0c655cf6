#include "app/game_runner.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "app/autoplay_bot.h"
#include "app/button_presser.h"
#include "app/profile_report.h"
#include "app/window_module.h"
#include "platform/core/assets_folder.h"
#include "platform/core/data_folder.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/printable.h"
#include "platform/pathfinding/pathfinding_service.h"
#include "platform/video/video_codecs.h"
#include "platform/video/video_system.h"

namespace sb {

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr double kDefaultHeadlessSeconds = 10.0;
constexpr int64_t kDefaultScreenshotFrames = 30;
// A window opens on the game; a bounded headless run shows the engine's demo scene.
constexpr const char* kDemoScene = "Demo";
constexpr const char* kGameScene = "MainSelection";
// A bot that has not got through the levels by then is stuck; the run ends anyway.
constexpr double kAutoplaySeconds = 3600.0;

uint64_t ClockSeed() {
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

enum class Presentation { Headless, Window, Offscreen };

/// How this run shows the game, and why when it falls back to headless.
struct Choice {
    Presentation presentation = Presentation::Headless;
    /// The back end's operations when it was opened, else null.
    const WindowProgramTable* window = nullptr;
    std::string note;
};

Choice ChoosePresentation(const Options& options, Engine& engine) {
    // A headless run, or one with no display to show a window on, never opens the back end.
    const bool wantsWindow = !options.headless && WindowProgram::DisplayNamed();
    if (!options.screenshot && !wantsWindow) {
        if (options.headless) return {Presentation::Headless, nullptr, ""};
        return {Presentation::Headless, nullptr, " (no display found)"};
    }
    std::string error;
    const WindowProgramTable* window = WindowModule::Open(&error);
    if (!window) {
        if (options.screenshot) return {Presentation::Headless, nullptr, " (" + error + ")"};
        return {Presentation::Headless, nullptr, " (this build has no window: " + error + ")"};
    }
    if (options.screenshot) {
        if (window->attach(engine, true, false, &error))
            return {Presentation::Offscreen, window, ""};
        return {Presentation::Headless, nullptr, " (cannot draw offscreen: " + error + ")"};
    }
    if (!window->displayAvailable())
        return {Presentation::Headless, nullptr, " (no display found)"};
    if (window->attach(engine, false, false, &error)) return {Presentation::Window, window, ""};
    return {Presentation::Headless, nullptr, " (cannot open a window: " + error + ")"};
}

/// Whether the run draws the story from its menus, which open on the first level's video; the
/// decoder's libraries then load beside the engine's start. Elsewhere they load when a scene
/// first holds a video: loading them in the background holds the program's loader lock, which
/// stalls a scene that starts threads (the path-finding workers) and needs no video. A headless
/// run needs no pixels: it plays its clips from their facts and never loads them.
bool DrawsTheStory(const Options& options) {
    return !options.scene && !options.headless && WindowProgram::DisplayNamed();
}

int64_t RunFixed(Engine& engine, std::optional<int64_t> frameLimit, std::optional<double> seconds,
                 const AutoplayBot* bot) {
    int64_t frames = 0;
    while (true) {
        if (bot && bot->Finished()) break;
        if (frameLimit && frames >= *frameLimit) break;
        if (seconds && engine.Time().time >= *seconds) break;
        engine.Frame(kFrameTime);
        ++frames;
    }
    return frames;
}

}  // namespace

int RunGame(const Options& options) {
    if (DrawsTheStory(options)) VideoCodecs::OpenInBackground();
    const auto dataFolder = ResolveDataFolder(options.dataFolder);
    if (EnsureFolder(dataFolder)) Log::SetFile(dataFolder / "strainbreaker.log");

    EngineConfig config;
    config.assetsFolder = DefaultAssetsFolder();
    config.dataFolder = dataFolder;
    config.seed = options.seed.value_or(ClockSeed());
    config.debugBuild = options.debugBuild;
    Engine engine(config);
    engine.KeepProfile(options.profile);

    const Choice choice = ChoosePresentation(options, engine);
    if (options.screenshot && choice.presentation != Presentation::Offscreen) {
        std::fprintf(stderr, "strainbreaker: no screenshot%s\n", choice.note.c_str());
        return 1;
    }

    // Without a display and with nothing else asked for, the bot plays, so that a plain run
    // on a headless machine shows the game being played.
    const bool windowWanted = !options.headless && !options.screenshot;
    const bool autoplay =
        options.autoplay || (windowWanted && choice.presentation == Presentation::Headless &&
                             !options.scene && !options.frames && !options.seconds);
    const bool showsGame = autoplay || choice.presentation == Presentation::Window;
    const std::string scene = options.scene.value_or(showsGame ? kGameScene : kDemoScene);
    // Unpaced, the main thread would only wait for a worker's answer; a search of the levels'
    // grids takes microseconds, less than handing it over. Results do not depend on the count.
    // Set before the scene loads: starting threads waits while the video decoder's module is
    // being opened in the background.
    if (choice.presentation == Presentation::Headless)
        engine.Service<PathfindingService>().SetWorkerCount(0);
    else
        engine.Service<VideoSystem>().SetPicturesDrawn(true);
    if (!engine.LoadScene(scene)) {
        std::fprintf(stderr, "strainbreaker: cannot start scene '%s'\n", Printable(scene).c_str());
        return 2;
    }

    AutoplayBot* bot = autoplay ? &engine.Service<AutoplayBot>() : nullptr;
    if (bot) bot->SetDifficulty(options.difficulty);
    if (bot) bot->StopAfterLevels(options.levels);
    if (!options.presses.empty()) engine.Service<ButtonPresser>().SetPresses(options.presses);
    std::optional<int64_t> frameLimit = options.frames;
    std::optional<double> seconds = options.seconds;
    std::string shownAs = "headless" + choice.note;
    if (choice.window) shownAs = choice.window->describe(engine);
    if (choice.presentation == Presentation::Headless && !frameLimit && !seconds)
        seconds = autoplay ? kAutoplaySeconds : kDefaultHeadlessSeconds;
    if (choice.presentation == Presentation::Offscreen && !frameLimit && !seconds)
        frameLimit = kDefaultScreenshotFrames;
    std::printf("strainbreaker: %s, scene %s, seed %llu\n", shownAs.c_str(), scene.c_str(),
                static_cast<unsigned long long>(config.seed));
    std::fflush(stdout);

    int64_t frames = 0;
    if (choice.presentation == Presentation::Window) {
        frames = choice.window->runPaced(
            engine, {frameLimit, seconds, [bot] { return bot && bot->Finished(); }});
    } else {
        frames = RunFixed(engine, frameLimit, seconds, bot);
    }
    if (choice.presentation == Presentation::Offscreen) {
        if (!choice.window->saveScreenshot(engine, *options.screenshot)) {
            std::fprintf(stderr, "strainbreaker: cannot write the screenshot %s\n",
                         options.screenshot->c_str());
            return 1;
        }
    }
    std::printf("strainbreaker: stopped after %lld frames, %.2f s of game time, scene %s%s\n",
                static_cast<long long>(frames), engine.Time().time,
                engine.ActiveSceneName().c_str(),
                options.screenshot ? (", picture " + options.screenshot->string()).c_str() : "");
    // Out now, not at exit: whoever watches the run sees when its frames ended.
    std::fflush(stdout);
    if (options.profile) std::fputs(ProfileReport(engine).c_str(), stdout);
    if (bot && !bot->Finished()) {
        std::printf("autoplay: did not get through the levels (%zu won)\n", bot->Reports().size());
        return 1;
    }
    return 0;
}

}  // namespace sb
