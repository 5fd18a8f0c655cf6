// Path-finding on the shared Moving AI maps: one query at a time (JPS+ and the plain A* it is
// measured against), rebuilding the jump table, and one frame's batch of requests on worker
// pools of several sizes. pathbench gives the per-map figures; this shows where time goes.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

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

void RunQueries(benchmark::State& state, const std::string& name, sb::PathAlgorithm algorithm) {
    Benchmark& b = Load(name);
    if (!b.loaded || b.scenario.problems.empty()) {
        state.SkipWithError(("cannot read " + name).c_str());
        return;
    }
    const sb::GridMap& grid = b.pathfinder.Grid();
    std::size_t i = 0;
    for (auto _ : state) {
        const sb::MovingAiProblem& p = b.scenario.problems[i];
        i = (i + 1) % b.scenario.problems.size();
        sb::PathResult r =
            b.pathfinder.FindPath(grid.CellCentre(p.start), grid.CellCentre(p.goal), algorithm);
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
    Benchmark& b = Load("random512-10-0");
    if (!b.loaded) {
        state.SkipWithError("cannot read random512-10-0");
        return;
    }
    sb::JumpTable table;
    for (auto _ : state) {
        table.Build(b.pathfinder.Grid());
        benchmark::ClobberMemory();
    }
}

// One frame's requests: `batch` queries from the end of den520d's scenario (the long ones),
// searched by the calling thread plus state.range(0) workers.
void BM_FrameBatchDen520d(benchmark::State& state) {
    Benchmark& b = Load("den520d");
    if (!b.loaded) {
        state.SkipWithError("cannot read den520d");
        return;
    }
    constexpr std::size_t kBatch = 32;
    const auto& problems = b.scenario.problems;
    const sb::GridMap& grid = b.pathfinder.Grid();
    b.pathfinder.Prepare();
    sb::PathWorkerPool pool(static_cast<int>(state.range(0)));
    std::vector<sb::PathResult> results(kBatch);
    for (auto _ : state) {
        pool.Start(kBatch, [&](std::size_t i, sb::SearchScratch& scratch) {
            const sb::MovingAiProblem& p = problems[problems.size() - 1 - i];
            results[i] = b.pathfinder.FindPathWith(scratch, grid.CellCentre(p.start),
                                                   grid.CellCentre(p.goal));
        });
        pool.Wait();
        benchmark::DoNotOptimize(results.data());
    }
    state.SetLabel("32 long queries per batch");
}

// What the main thread waits for when a frame's batch is due: the batch starts, about a
// frame's worth of other work passes (2 ms, not counted), then only the wait is timed.
void BM_MainThreadWaitDen520d(benchmark::State& state) {
    Benchmark& b = Load("den520d");
    if (!b.loaded) {
        state.SkipWithError("cannot read den520d");
        return;
    }
    constexpr std::size_t kBatch = 32;
    const auto& problems = b.scenario.problems;
    const sb::GridMap& grid = b.pathfinder.Grid();
    b.pathfinder.Prepare();
    sb::PathWorkerPool pool(static_cast<int>(state.range(0)));
    std::vector<sb::PathResult> results(kBatch);
    for (auto _ : state) {
        pool.Start(kBatch, [&](std::size_t i, sb::SearchScratch& scratch) {
            const sb::MovingAiProblem& p = problems[problems.size() - 1 - i];
            results[i] = b.pathfinder.FindPathWith(scratch, grid.CellCentre(p.start),
                                                   grid.CellCentre(p.goal));
        });
        const auto frameEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
        while (std::chrono::steady_clock::now() < frameEnd) {
        }
        const auto begin = std::chrono::steady_clock::now();
        pool.Wait();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        benchmark::DoNotOptimize(results.data());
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
