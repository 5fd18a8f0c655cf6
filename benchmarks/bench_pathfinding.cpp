// Path-finding on the shared Moving AI maps: one query at a time (JPS+ and the plain A* it is
// measured against), rebuilding the jump table, and one frame's batch of requests on worker
// pools of several sizes. pathbench gives the per-map figures; this shows where time goes.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/pathfinding/grid_pathfinder.h"
#include "platform/pathfinding/jump_table.h"
#include "platform/pathfinding/moving_ai_reader.h"
#include "platform/pathfinding/path_worker_pool.h"

namespace {

struct Benchmark {
    sb::GridPathfinder pathfinder;
    sb::MovingAiScenario scenario;
    bool loaded = false;
};

// Loaded once per map and kept for every benchmark that uses it.
Benchmark& Load(const std::string& name) {
    static std::map<std::string, Benchmark> cache;
    Benchmark& b = cache[name];
    if (b.loaded) return b;
    const std::filesystem::path folder =
        std::filesystem::path(STRAINBREAKER_SOURCE_DIR) / ".." / "shared" / "data" / "movingai";
    sb::GridMap map;
    std::string error;
    if (sb::MovingAiReader::ReadMapFile((folder / (name + ".map")).string(), map, error) &&
        sb::MovingAiReader::ReadScenarioFile((folder / (name + ".map.scen")).string(), b.scenario,
                                             error)) {
        b.pathfinder.SetGrid(std::move(map));
        b.loaded = true;
    }
    return b;
}

// The map's benchmark data, or nothing (with the benchmark skipped) when it cannot be read.
Benchmark* LoadOrSkip(benchmark::State& state, const std::string& name) {
    Benchmark& b = Load(name);
    if (b.loaded && !b.scenario.problems.empty()) return &b;
    state.SkipWithError(("cannot read " + name).c_str());
    return nullptr;
}

void RunQueries(benchmark::State& state, const std::string& name, sb::PathAlgorithm algorithm) {
    Benchmark* b = LoadOrSkip(state, name);
    if (!b) return;
    const sb::GridMap& grid = b->pathfinder.Grid();
    std::size_t i = 0;
    for (auto _ : state) {
        const sb::MovingAiProblem& p = b->scenario.problems[i];
        i = (i + 1) % b->scenario.problems.size();
        sb::PathResult r =
            b->pathfinder.FindPath(grid.CellCentre(p.start), grid.CellCentre(p.goal), algorithm);
        benchmark::DoNotOptimize(r);
    }
    state.SetLabel("per query, cycling through the scenario");
}

void BM_JumpPointDen520d(benchmark::State& state) {
    RunQueries(state, "den520d", sb::PathAlgorithm::kJumpPoint);
}
void BM_AStarDen520d(benchmark::State& state) {
    RunQueries(state, "den520d", sb::PathAlgorithm::kAStar);
}
void BM_JumpPointRandom512(benchmark::State& state) {
    RunQueries(state, "random512-10-0", sb::PathAlgorithm::kJumpPoint);
}

void BM_JumpTableBuild512(benchmark::State& state) {
    Benchmark* b = LoadOrSkip(state, "random512-10-0");
    if (!b) return;
    sb::JumpTable table;
    for (auto _ : state) {
        table.Build(b->pathfinder.Grid());
        benchmark::ClobberMemory();
    }
}

// One frame's requests: the last kSize queries of a scenario (the long ones), searched by the
// calling thread plus `workers` others.
class FrameBatch {
  public:
    static constexpr std::size_t kSize = 32;

    FrameBatch(Benchmark& b, int workers) : b_(b), pool_(workers), results_(kSize) {
        b_.pathfinder.Prepare();
    }

    void Start() {
        pool_.Start(kSize, [this](std::size_t i, sb::SearchScratch& scratch) {
            const auto& problems = b_.scenario.problems;
            const sb::MovingAiProblem& p = problems[problems.size() - 1 - i];
            const sb::GridMap& grid = b_.pathfinder.Grid();
            results_[i] = b_.pathfinder.FindPathWith(scratch, grid.CellCentre(p.start),
                                                     grid.CellCentre(p.goal));
        });
    }

    void Wait() {
        pool_.Wait();
        benchmark::DoNotOptimize(results_.data());
    }

  private:
    Benchmark& b_;
    sb::PathWorkerPool pool_;
    std::vector<sb::PathResult> results_;
};

// A whole batch of den520d's long queries, on state.range(0) workers besides the caller.
void BM_FrameBatchDen520d(benchmark::State& state) {
    Benchmark* b = LoadOrSkip(state, "den520d");
    if (!b) return;
    FrameBatch batch(*b, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        batch.Start();
        batch.Wait();
    }
    state.SetLabel("32 long queries per batch");
}

// What the main thread waits for when a frame's batch is due: the batch starts, about a
// frame's worth of other work passes (2 ms, not counted), then only the wait is timed.
void BM_MainThreadWaitDen520d(benchmark::State& state) {
    Benchmark* b = LoadOrSkip(state, "den520d");
    if (!b) return;
    FrameBatch batch(*b, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        batch.Start();
        const auto frameEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
        while (std::chrono::steady_clock::now() < frameEnd) {
        }
        const auto begin = std::chrono::steady_clock::now();
        batch.Wait();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    }
    state.SetLabel("32 long queries per batch");
}

}  // namespace

BENCHMARK(BM_JumpPointDen520d)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AStarDen520d)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JumpPointRandom512)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JumpTableBuild512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameBatchDen520d)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MainThreadWaitDen520d)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);
