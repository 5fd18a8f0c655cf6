#include "app/game_runner.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/core/assets_folder.h"
#include "platform/core/data_folder.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace sb {

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr double kDefaultHeadlessSeconds = 10.0;
constexpr const char* kDefaultScene = "Demo";

uint64_t ClockSeed() {
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace

int RunGame(const Options& options) {
    const auto dataFolder = ResolveDataFolder(options.dataFolder);
    if (EnsureFolder(dataFolder)) Log::SetFile(dataFolder / "strainbreaker.log");

    EngineConfig config;
    config.assetsFolder = DefaultAssetsFolder();
    config.dataFolder = dataFolder;
    config.seed = options.seed.value_or(ClockSeed());
    config.debugBuild = options.debugBuild;
    Engine engine(config);

    const std::string scene = options.scene.value_or(kDefaultScene);
    if (!engine.LoadScene(scene)) {
        std::fprintf(stderr, "strainbreaker: cannot start scene '%s'\n", scene.c_str());
        return 2;
    }

    std::optional<double> seconds = options.seconds;
    if (!options.frames && !seconds) seconds = kDefaultHeadlessSeconds;
    std::printf("strainbreaker: headless, scene %s, seed %llu%s\n", scene.c_str(),
                static_cast<unsigned long long>(config.seed),
                options.headless ? "" : " (this build has no window yet)");
    std::fflush(stdout);

    int64_t frames = 0;
    while (true) {
        if (options.frames && frames >= *options.frames) break;
        if (seconds && engine.Time().time >= *seconds) break;
        engine.Frame(kFrameTime);
        ++frames;
    }
    std::printf("strainbreaker: stopped after %lld frames, %.2f s of game time, scene %s\n",
                static_cast<long long>(frames), engine.Time().time,
                engine.ActiveSceneName().c_str());
    return 0;
}

}  // namespace sb
