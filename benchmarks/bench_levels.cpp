// Levels: a crowd of enemies that has closed round the player on a walled map with bullets in
// flight (300 enemies and 200 bullets on 128 x 128, and larger crowds on larger maps), one frame
// at a time on one core; and the autoplay bot playing World1_2 headless, as a multiple of real
// time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <numeric>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/autoplay_bot.h"
#include "enemies/enemy_ai.h"
#include "platform/core/engine.h"
#include "platform/core/engine_profile.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/pathfinding/pathfinding_service.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody_2d.h"
#include "player/bullet.h"
#include "state/global_controller.h"

namespace sb {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

constexpr float kFrame = 1.0f / 60.0f;
// The reference crowd: 300 enemies and 200 bullets on a 128 x 128 map; larger crowds get a map
// of the same density (area in proportion to the enemies) and bullets in the same proportion.
constexpr int kReferenceSide = 128;
constexpr int kReferenceEnemies = 300;
// Enemies walk about 4 m a second; the farthest starts about 1.2 map sides away by path.
constexpr double kWarmUpSecondsPerSide = 0.4;
constexpr int kMeasuredFrames = 300;

fs::path GameAssets() {
    return fs::path(STRAINBREAKER_SOURCE_DIR) / "assets";
}

/// An assets folder that lends the game's own data and adds the stress scene; one per process,
/// so that runs side by side never read each other's scene.
fs::path StressAssets() {
    const fs::path root =
        fs::temp_directory_path() / ("strainbreaker_bench_levels_" + std::to_string(getpid()));
    const fs::path assets = root / "assets";
    fs::create_directories(assets / "scenes");
    for (const char* entry : {"templates", "animations", "resources", "audio", "sprites",
                              "layers.json", "physics.json"}) {
        std::error_code ignored;
        fs::remove(assets / entry, ignored);
        fs::create_symlink(GameAssets() / entry, assets / entry);
    }
    return assets;
}

int MapSideFor(int enemies) {
    const double scale = std::sqrt(static_cast<double>(enemies) / kReferenceEnemies);
    return std::max(32, static_cast<int>(std::lround(kReferenceSide * scale)));
}

/// Walls: a border and a lattice of 6-cell bars, one collider per bar; crawlers that track the
/// player from anywhere, spread over the open cells; the player in the middle.
std::string StressScene(int side, int enemyCount) {
    const double middle = side / 2 + 0.5;
    json objects = json::array();
    objects.push_back({{"template", "GlobalObject"}});
    objects.push_back(
        {{"template", "Player"},
         {"position", json::array({middle, middle})},
         {"components", json::array({{{"type", "PlayerController"},
                                      {"finishedLoadingEvent",
                                       json::array({{{"target", "LevelController"},
                                                     {"component", "LevelController"},
                                                     {"operation", "PlayerReady"}}})}}})}});
    objects.push_back({{"template", "LevelController"}});
    objects.push_back(
        {{"name", "Path Grid"},
         {"components", json::array({{{"type", "ObstacleGridBuilder"},
                                      {"obstacleLayers", json::array({"Walls"})},
                                      {"cellSize", 1.0},
                                      {"boundsMin", json::array({-0.5, -0.5})},
                                      {"boundsMax", json::array({side - 0.5, side - 0.5})}}})}});
    auto wall = [&](double x, double y, double w, double h) {
        objects.push_back({{"name", "Wall"},
                           {"layer", "Walls"},
                           {"position", json::array({x, y})},
                           {"components", json::array({{{"type", "BoxCollider2D"},
                                                        {"size", json::array({w, h})}}})}});
    };
    const double last = side - 1;
    wall(last / 2, 0, side, 1);
    wall(last / 2, last, side, 1);
    wall(0, last / 2, 1, side);
    wall(last, last / 2, 1, side);
    for (int y = 8; y < side - 8; y += 12)
        for (int x = 8; x < side - 8; x += 12) {
            if ((x / 12 + y / 12) % 2 == 0) {
                wall(x + 2.5, y, 6, 1);
            } else {
                wall(x, y + 2.5, 1, 6);
            }
        }
    json enemies = json::array();
    for (int i = 0; i < enemyCount; ++i) {
        const int x = 4 + (i * 37) % (side - 8);
        const int y = 4 + (i * 53 / 7) % (side - 8);
        enemies.push_back({{"template", "Crawler"},
                           {"name", "Crawler " + std::to_string(i)},
                           {"position", json::array({x + 0.5, y + 0.5})},
                           {"components", json::array({{{"type", "EnemyAI"},
                                                        {"trackingRange", 10000},
                                                        {"dontRequireRange", true}}})}});
    }
    objects.push_back({{"name", "Enemies"}, {"children", enemies}});
    return json{{"objects", objects}}.dump() + "\n";
}

/// Keeps `count` player bullets flying from around the player in every direction.
void TopUpBullets(Engine& engine, const ObjectTemplate& bullet, Vector2 around, int count) {
    int flying = static_cast<int>(engine.FindObjectsWithTag("Bullet").size());
    Random& random = engine.GetRandom();
    for (; flying < count; ++flying) {
        const float angle = random.Range(0.0f, 360.0f);
        const Vector2 at =
            around + Vector2{random.Range(-20.0f, 20.0f), random.Range(-20.0f, 20.0f)};
        SceneObject* copy = engine.Instantiate(bullet, at, angle, nullptr);
        if (!copy) continue;
        // Harmless shots: the enemies are to stay for the whole run.
        if (auto* shot = copy->GetComponent<Bullet>()) shot->SetDamage(0.0f);
        if (auto* body = copy->GetComponent<Rigidbody2D>())
            body->AddImpulse(copy->GetTransform().Right() * 12.0f);
    }
}

/// The share of enemies within 8 m of the player.
double ShareNearPlayer(Engine& engine, Vector2 player) {
    const auto enemies = engine.FindObjectsWithTag("Enemy");
    if (enemies.empty()) return 0.0;
    size_t near = 0;
    for (const SceneObject* e : enemies)
        if ((e->GetTransform().Position().XY() - player).Magnitude() < 8.0f) ++near;
    return static_cast<double>(near) / static_cast<double>(enemies.size());
}

/// Mean milliseconds a frame of the engine's phases and of the physics step's parts over the
/// measured frames (the step times are counted from the world's start, hence the difference).
void ReportPhases(benchmark::State& state, const EngineProfile& profile,
                  const PhysicsStepTimes& before, const PhysicsStepTimes& after) {
    const double frames = static_cast<double>(profile.phases[EngineProfile::kWholeFrame].count);
    if (frames == 0.0) return;
    const auto perFrame = [&](const PhaseTimes& from, const PhaseTimes& to) {
        return (to.totalMs - from.totalMs) / frames;
    };
    const PhaseTimes none;
    // The whole frame with the profile's clock reads (and Box2D's timers) in it.
    state.counters["profiled_ms"] = perFrame(none, profile.phases[EngineProfile::kWholeFrame]);
    state.counters["fixed_ms"] = perFrame(none, profile.phases[EngineProfile::kFixedSteps]);
    state.counters["updates_ms"] = perFrame(none, profile.phases[EngineProfile::kUpdates]);
    state.counters["routines_ms"] = perFrame(none, profile.phases[EngineProfile::kRoutines]);
    state.counters["destruction_ms"] = perFrame(none, profile.phases[EngineProfile::kDestruction]);
    state.counters["services_ms"] = perFrame(none, profile.phases[EngineProfile::kServicesEnd]);
    state.counters["physics_ms"] = perFrame(before.total, after.total);
    state.counters["box2d_ms"] = perFrame(before.box2d, after.box2d);
    state.counters["sync_ms"] = perFrame(before.sync, after.sync);
    state.counters["writeback_ms"] = perFrame(before.writeBack, after.writeBack);
    state.counters["deliver_ms"] = perFrame(before.contacts, after.contacts);
    state.counters["b2collide_ms"] = perFrame(before.collide, after.collide);
    state.counters["b2solve_ms"] = perFrame(before.solve, after.solve);
    state.counters["b2pairs_ms"] = perFrame(before.broadphase, after.broadphase);
}

/// Tells a `perf record --control=fifo:FIFO -D -1` started beside the benchmark to count only
/// the measured frames: SB_PERF_CONTROL names the FIFO, and "enable" / "disable" go to it as
/// the measured loop starts and ends. Without the variable this does nothing.
void TellPerf(const char* command) {
    const char* fifo = std::getenv("SB_PERF_CONTROL");
    if (!fifo || !*fifo) return;
    std::ofstream(fifo) << command << '\n' << std::flush;
}

/// The crowd in its steady state: a fixed warm-up long enough for the enemies to reach the
/// player from the far corners (the player stands still), then a fixed number of measured
/// frames, so the figure does not depend on how long the benchmark runs. Arguments: enemies,
/// bullets.
void BM_CrowdedFrame(benchmark::State& state) {
    Log::SetEcho(false);
    const int enemyCount = static_cast<int>(state.range(0));
    const int bulletCount = static_cast<int>(state.range(1));
    const int side = MapSideFor(enemyCount);
    const fs::path assets = StressAssets();
    // Goes after the engine, which may still write its log there while it shuts down.
    struct RemovedAtTheEnd {
        fs::path folder;
        ~RemovedAtTheEnd() {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    } scratch{assets.parent_path()};
    std::ofstream(assets / "scenes" / "Stress_1.json") << StressScene(side, enemyCount);
    EngineConfig config;
    config.assetsFolder = assets;
    config.dataFolder = assets.parent_path() / "data";
    fs::remove_all(config.dataFolder);
    config.seed = 42;
    Engine engine(config);
    // One core: the path searches run on the main thread, inside the frame.
    engine.Service<PathfindingService>().SetWorkerCount(0);
    LogCapture loading;
    if (!engine.LoadScene("Stress_1")) {
        const auto& lines = loading.Lines();
        const std::string why = lines.empty() ? "the stress scene did not load" : lines.back().text;
        state.SkipWithError(why.c_str());
        return;
    }
    engine.Frame(kFrame);
    GlobalController::instance->SetGodMode();
    const auto bullet = engine.FindTemplate("Bullet");
    SceneObject* player = engine.FindWithTag("Player");
    const Vector2 at = player->GetTransform().Position().XY();
    const int warmUpFrames = static_cast<int>(kWarmUpSecondsPerSide * side / kFrame);
    for (int i = 0; i < warmUpFrames; ++i) {
        TopUpBullets(engine, *bullet, at, bulletCount);
        engine.Frame(kFrame);
    }
    const PathfindingService& paths = engine.Service<PathfindingService>();
    const std::uint64_t searchedBefore = paths.SearchTimes().count;
    const std::uint64_t sharedBefore = paths.SharedAnswers();
    std::vector<double> frameMs;
    TellPerf("enable");
    for (auto _ : state) {
        TopUpBullets(engine, *bullet, at, bulletCount);
        const auto t0 = std::chrono::steady_clock::now();
        engine.Frame(kFrame);
        const auto t1 = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(seconds);
        frameMs.push_back(seconds * 1e3);
    }
    TellPerf("disable");
    // Path requests a measured frame: searched, and answered with an earlier search's answer.
    const double measured = static_cast<double>(std::max<std::size_t>(frameMs.size(), 1));
    state.counters["paths_searched"] =
        static_cast<double>(paths.SearchTimes().count - searchedBefore) / measured;
    state.counters["paths_shared"] =
        static_cast<double>(paths.SharedAnswers() - sharedBefore) / measured;
    // Where the time goes, over as many frames again with a profile kept: apart from the
    // measured ones, since a profile reads the clock in every phase and Box2D's timers read it
    // for every island.
    engine.KeepProfile(true);
    const PhysicsStepTimes stepsBefore = engine.Service<PhysicsWorld>().StepTimes();
    for (int i = 0; i < kMeasuredFrames; ++i) {
        TopUpBullets(engine, *bullet, at, bulletCount);
        engine.Frame(kFrame);
    }
    std::sort(frameMs.begin(), frameMs.end());
    state.counters["p95_ms"] = frameMs.empty() ? 0.0 : frameMs[frameMs.size() * 95 / 100];
    state.counters["map_side"] = side;
    state.counters["near_player"] = ShareNearPlayer(engine, at);
    state.counters["bullets"] = static_cast<double>(engine.FindObjectsWithTag("Bullet").size());
    state.counters["contacts"] =
        static_cast<double>(engine.Service<PhysicsWorld>().LastStepProfile().contacts);
    ReportPhases(state, *engine.Profile(), stepsBefore, engine.Service<PhysicsWorld>().StepTimes());
    state.counters["us_per_enemy"] =
        frameMs.empty() ? 0.0
                        : 1e3 * std::accumulate(frameMs.begin(), frameMs.end(), 0.0) /
                              static_cast<double>(frameMs.size()) / enemyCount;
}
BENCHMARK(BM_CrowdedFrame)
    ->ArgNames({"enemies", "bullets"})
    ->Args({100, 67})
    ->Args({300, 200})
    ->Args({1000, 667})
    ->Args({3000, 2000})
    ->Iterations(kMeasuredFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void BM_BotPlaysWorld1_2(benchmark::State& state) {
    Log::SetEcho(false);
    double gameSeconds = 0.0;
    double playSeconds = 0.0;
    double loadSeconds = 0.0;
    double playCpuSeconds = 0.0;
    for (auto _ : state) {
        // Second argument: 1 keeps the data folder in memory (/dev/shm), so that the three
        // flushed saves of the run do not wait for this machine's disk.
        const bool inMemory = state.range(1) == 1 && fs::is_directory("/dev/shm");
        const fs::path data = (inMemory ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                              "strainbreaker_bench_bot";
        fs::remove_all(data);
        EngineConfig config;
        config.assetsFolder = GameAssets();
        config.dataFolder = data;
        config.seed = 7;
        const auto start = std::chrono::steady_clock::now();
        Engine engine(config);
        if (!engine.LoadScene("World1_2")) {
            state.SkipWithError("World1_2 did not load");
            return;
        }
        auto& bot = engine.Service<AutoplayBot>();
        bot.printReports = false;
        // First argument: path-finding workers, or -1 for the engine's default (two).
        if (state.range(0) >= 0)
            engine.Service<PathfindingService>().SetWorkerCount(static_cast<int>(state.range(0)));
        const auto loaded = std::chrono::steady_clock::now();
        const double cpuAtLoad = ProcessCpuSeconds();
        while (bot.Reports().empty() && engine.Time().time < 600.0) engine.Frame(kFrame);
        const auto won = std::chrono::steady_clock::now();
        playCpuSeconds += ProcessCpuSeconds() - cpuAtLoad;
        loadSeconds += std::chrono::duration<double>(loaded - start).count();
        playSeconds += std::chrono::duration<double>(won - loaded).count();
        gameSeconds += engine.Time().time;
        if (bot.Reports().empty()) state.SkipWithError("the bot did not win World1_2");
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["game_s"] = gameSeconds / runs;
    state.counters["load_ms"] = 1000.0 * loadSeconds / runs;
    // Game time over the wall time of the frames that played it (the scene's own loading,
    // which the engine does once before the first frame, counted apart).
    state.counters["x_realtime"] = playSeconds > 0 ? gameSeconds / playSeconds : 0.0;
    // The same over the processor time of every thread of the process (the path-finding
    // workers too): what an idle machine gives, where nothing waits for a core.
    state.counters["x_realtime_cpu"] = playCpuSeconds > 0 ? gameSeconds / playCpuSeconds : 0.0;
    state.counters["x_realtime_with_load"] =
        gameSeconds / std::max(1e-9, playSeconds + loadSeconds);
}
BENCHMARK(BM_BotPlaysWorld1_2)
    ->ArgsProduct({{-1, 0}, {0, 1}})
    ->ArgNames({"workers", "memory_data"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sb
