// Runs every problem of a Moving AI grid benchmark through the path-finding service and prints
// `queries=N mean_us=X median_us=Y max_error=Z`, where the error of a problem is
// |found length - optimal length| / max(1, optimal length). Each query is timed alone, around
// the search; reading files and building the jump table are not counted.
//
//   pathbench [--baseline | --compare] [--runs N] MAP_FILE SCEN_FILE
//
// --baseline searches with plain A* instead of JPS+. --compare runs both, one pass each in
// turn, and prints a line for each (`ours ...`, `baseline ...`) and the speed-up of ours.
// --runs N (1 to 1000, default 1) times every query N times, in N passes over the scenario
// (with --compare the two searches' passes alternate), and takes each query's median time
// before the mean and median over the queries: a query slowed once by the machine's other
// work does not move the figures.

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "platform/pathfinding/grid_pathfinder.h"
#include "platform/pathfinding/moving_ai_reader.h"

namespace {

constexpr const char* kUsage =
    "usage: pathbench [--baseline | --compare] [--runs N] MAP_FILE SCEN_FILE";
constexpr int kMaxRuns = 1000;

enum class Mode { kOurs, kBaseline, kCompare };

struct Options {
    Mode mode = Mode::kOurs;
    int runs = 1;
    std::string mapPath;
    std::string scenarioPath;
};

bool ParseRuns(const std::string& text, int& runs) {
    const char* end = text.data() + text.size();
    const auto [last, status] = std::from_chars(text.data(), end, runs);
    return status == std::errc() && last == end && runs >= 1 && runs <= kMaxRuns;
}

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
    std::vector<std::string> files;
    bool modeGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--baseline" || arg == "--compare") {
            if (modeGiven) {
                error = std::string("pathbench: give one of --baseline and --compare; ") + kUsage;
                return false;
            }
            modeGiven = true;
            options.mode = arg == "--baseline" ? Mode::kBaseline : Mode::kCompare;
        } else if (arg == "--runs") {
            if (i + 1 == argc || !ParseRuns(argv[i + 1], options.runs)) {
                error = "pathbench: --runs needs a whole number from 1 to " +
                        std::to_string(kMaxRuns) + "; " + kUsage;
                return false;
            }
            ++i;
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

double Mean(const std::vector<double>& values) {
    double total = 0.0;
    for (double v : values) total += v;
    return values.empty() ? 0.0 : total / static_cast<double>(values.size());
}

/// One search's figures over every pass.
struct Summary {
    std::vector<std::vector<double>> passMicros;  // per pass, per query
    double maxError = 0.0;
    int unsolved = 0;  // in one pass

    /// Each query's median time over the passes.
    std::vector<double> QueryMicros() const {
        const std::size_t queries = passMicros.empty() ? 0 : passMicros.front().size();
        std::vector<double> micros(queries);
        std::vector<double> passes(passMicros.size());
        for (std::size_t q = 0; q < queries; ++q) {
            for (std::size_t p = 0; p < passMicros.size(); ++p) passes[p] = passMicros[p][q];
            micros[q] = Median(passes);
        }
        return micros;
    }
};

void RunPass(sb::GridPathfinder& pathfinder, const sb::MovingAiScenario& scenario,
             sb::PathAlgorithm algorithm, Summary& summary) {
    const sb::GridMap& grid = pathfinder.Grid();
    std::vector<double> micros;
    micros.reserve(scenario.problems.size());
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
        summary.maxError = std::max(summary.maxError, problemError);
    }
    summary.unsolved = unsolved;
    summary.passMicros.push_back(std::move(micros));
}

void Print(const char* label, const Summary& s) {
    if (s.unsolved > 0) {
        std::fprintf(stderr, "pathbench: %s%s%d problems found no path\n", label,
                     *label ? ": " : "", s.unsolved);
    }
    const std::vector<double> micros = s.QueryMicros();
    std::printf("%s%squeries=%zu mean_us=%.3f median_us=%.3f max_error=%.3g\n", label,
                *label ? " " : "", micros.size(), Mean(micros), Median(micros), s.maxError);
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

    sb::GridPathfinder pathfinder(std::move(map));
    Summary ours;
    Summary baseline;
    for (int run = 0; run < options.runs; ++run) {
        if (options.mode != Mode::kBaseline) {
            RunPass(pathfinder, scenario, sb::PathAlgorithm::kJumpPoint, ours);
        }
        if (options.mode != Mode::kOurs) {
            RunPass(pathfinder, scenario, sb::PathAlgorithm::kAStar, baseline);
        }
    }
    if (options.mode == Mode::kOurs) Print("", ours);
    if (options.mode == Mode::kBaseline) Print("", baseline);
    if (options.mode == Mode::kCompare) {
        Print("ours", ours);
        Print("baseline", baseline);
        const std::vector<double> oursMicros = ours.QueryMicros();
        const std::vector<double> baselineMicros = baseline.QueryMicros();
        const double meanOurs = Mean(oursMicros);
        const double medianOurs = Median(oursMicros);
        std::printf("speedup_mean=%.1f speedup_median=%.1f\n",
                    meanOurs > 0.0 ? Mean(baselineMicros) / meanOurs : 0.0,
                    medianOurs > 0.0 ? Median(baselineMicros) / medianOurs : 0.0);
    }
    return 0;
}
