// Engine core: per-frame updates, timed routines, named messages, scene loading.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/scene/type_builder.h"

namespace sb {
namespace {

// Times four engine paths with tiny components whose own work is close to nothing, so that the
// engine's overhead dominates. Each benchmark builds its own engine through MakeEngine, on folders
// under the system's temporary directory, and does its setup before the timed loop. The components
// are tied to the engine by name: the generated scene refers to "Ticker" and its "speed" field,
// and the message benchmark to "TakeDamage", so those strings must match the registrations.
class Ticker : public Component {
  public:
    int ticks = 0;
    float speed = 1.0f;
    void Update() override { ticks += static_cast<int>(speed); }
};
SB_REGISTER_COMPONENT(Ticker) {
    type.Field("speed", &Ticker::speed);
}

class Sleeper : public Component {
  public:
    int wakes = 0;
    // Never finishes, so the number of sleeping routines stays the same for the whole measurement.
    Routine Sleep(float seconds) {
        for (;;) {
            co_await Wait::Seconds(seconds);
            ++wakes;
        }
    }
};

class Hurt : public Component {
  public:
    float health = 100.0f;
    void TakeDamage(float amount) { health -= amount; }
};
SB_REGISTER_COMPONENT(Hurt) {
    type.Message("TakeDamage", &Hurt::TakeDamage);
}

// Handles no message; it pads the target object with components that the send finds no handler on.
class Plain : public Component {};

std::filesystem::path BenchFolder() {
    auto folder = std::filesystem::temp_directory_path() / "strainbreaker_bench";
    std::filesystem::create_directories(folder / "assets/scenes");
    return folder;
}

std::unique_ptr<Engine> MakeEngine() {
    EngineConfig config;
    config.assetsFolder = BenchFolder() / "assets";
    config.dataFolder = BenchFolder() / "data";
    return std::make_unique<Engine>(config);
}

void BM_FrameWith10000Updates(benchmark::State& state) {
    auto engine = MakeEngine();
    for (int i = 0; i < 10000; ++i) engine->CreateObject("o").AddComponent<Ticker>();
    // One untimed frame, so that work done only on the first frame stays out of the figure.
    engine->Frame(1.0f / 60.0f);
    for (auto _ : state) engine->Frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FrameWith10000Updates)->Unit(benchmark::kMicrosecond);

void BM_FrameWith10000TimedRoutines(benchmark::State& state) {
    auto engine = MakeEngine();
    for (int i = 0; i < 10000; ++i) {
        // The waits run from 0.1 s, when i % 97 is 0, to about 0.99 s at 96, which is roughly 6 to
        // 60 frames.
        auto& s = engine->CreateObject("o").AddComponent<Sleeper>();
        // Spread the waits so that some wake in every frame, as in a real level.
        s.StartRoutine(s.Sleep(0.1f + 0.9f * static_cast<float>(i % 97) / 97.0f));
    }
    for (auto _ : state) engine->Frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FrameWith10000TimedRoutines)->Unit(benchmark::kMicrosecond);

void BM_MessageToFourComponents(benchmark::State& state) {
    auto engine = MakeEngine();
    SceneObject& target = engine->CreateObject("enemy");
    target.AddComponent<Plain>();
    target.AddComponent<Ticker>();
    auto& hurt = target.AddComponent<Hurt>();
    target.AddComponent<Plain>();
    // Built at compile time, so the loop measures the send and not the making of the id.
    static constexpr MessageId kTakeDamage("TakeDamage");
    for (auto _ : state) {
        target.SendMessage(kTakeDamage, 1.0f);
        benchmark::DoNotOptimize(hurt.health);
    }
}
BENCHMARK(BM_MessageToFourComponents);

void BM_LoadSceneOf5000Objects(benchmark::State& state) {
    const auto file = BenchFolder() / "assets/scenes/Big.json";
    {
        // The stream lives in its own block so that it is flushed and closed before the engine
        // reads the file.
        std::ofstream out(file);
        out << "{\"objects\": [";
        // Objects fill rows of 100, so the last one, 4999, stands at (99, 49).
        for (int i = 0; i < 5000; ++i) {
            out << (i ? "," : "") << "{\"name\": \"o" << i
                << "\", \"tag\": \"Enemy\", \"position\": [" << i % 100 << ", " << i / 100
                << "], \"components\": [{\"type\": \"Ticker\", \"speed\": 2}]}";
        }
        out << "]}";
    }
    auto engine = MakeEngine();
    for (auto _ : state) {
        if (!engine->LoadScene("Big")) state.SkipWithError("scene did not load");
        engine->Frame(1.0f / 60.0f);  // the switch: old objects go, new ones are created
    }
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_LoadSceneOf5000Objects)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sb
