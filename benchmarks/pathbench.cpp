// Runs every problem of a Moving AI grid benchmark through the path-finding service and prints
// `queries=N mean_us=X median_us=Y max_error=Z`, where the error of a problem is
// |found length - optimal length| / max(1, optimal length). Each query is timed alone, around
// the search; reading files and building the jump table are not counted.
//
//   pathbench [--baseline] MAP_FILE SCEN_FILE     (--baseline: plain A* instead of JPS+)

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "platform/pathfinding/grid_pathfinder.h"
#include "platform/pathfinding/moving_ai_reader.h"

namespace {

constexpr const char* kUsage = "usage: pathbench [--baseline] MAP_FILE SCEN_FILE";

struct Options {
    bool baseline = false;
    std::string mapPath;
    std::string scenarioPath;
};

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--baseline") {
            options.baseline = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "pathbench: unknown option '" + arg + "'; " + kUsage;
            return false;
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2) {
        error = std::string("pathbench: expected a map and a scenario file; ") + kUsage;
        return false;
    }
    options.mapPath = files[0];
    options.scenarioPath = files[1];
    return true;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    const std::size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + mid, values.end());
    if (values.size() % 2 == 1) return values[mid];
    const double upper = values[mid];
    return (*std::max_element(values.begin(), values.begin() + mid) + upper) / 2.0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    sb::GridMap map;
    sb::MovingAiScenario scenario;
    if (!ParseOptions(argc, argv, options, error) ||
        !sb::MovingAiReader::ReadMapFile(options.mapPath, map, error) ||
        !sb::MovingAiReader::ReadScenarioFile(options.scenarioPath, scenario, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (!scenario.problems.empty() &&
        (scenario.mapWidth != map.Width() || scenario.mapHeight != map.Height())) {
        std::fprintf(stderr, "pathbench: %s is for a %d x %d map, %s is %d x %d\n",
                     options.scenarioPath.c_str(), scenario.mapWidth, scenario.mapHeight,
                     options.mapPath.c_str(), map.Width(), map.Height());
        return 1;
    }

    const auto algorithm =
        options.baseline ? sb::PathAlgorithm::kAStar : sb::PathAlgorithm::kJumpPoint;
    sb::GridPathfinder pathfinder(std::move(map));
    const sb::GridMap& grid = pathfinder.Grid();
    std::vector<double> micros;
    micros.reserve(scenario.problems.size());
    double maxError = 0.0;
    int unsolved = 0;
    for (const sb::MovingAiProblem& p : scenario.problems) {
        const sb::Vector2 from = grid.CellCentre(p.start);
        const sb::Vector2 to = grid.CellCentre(p.goal);
        const auto begin = std::chrono::steady_clock::now();
        const sb::PathResult result = pathfinder.FindPath(from, to, algorithm);
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
        double problemError = std::numeric_limits<double>::infinity();
        if (!result.error) {
            problemError =
                std::abs(result.length - p.optimalLength) / std::max(1.0, p.optimalLength);
        } else {
            ++unsolved;
        }
        maxError = std::max(maxError, problemError);
    }
    if (unsolved > 0) std::fprintf(stderr, "pathbench: %d problems found no path\n", unsolved);

    double total = 0.0;
    for (double m : micros) total += m;
    const double mean = micros.empty() ? 0.0 : total / static_cast<double>(micros.size());
    std::printf("queries=%zu mean_us=%.3f median_us=%.3f max_error=%.3g\n", micros.size(), mean,
                Median(micros), maxError);
    return 0;
}
