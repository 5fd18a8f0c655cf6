// Times the game's headless start: runs
//   strainbreaker --headless --scene SCENE --frames 1 --seed 7 --data-dir DIR
// again and again and prints, over the runs, the median, lowest and highest milliseconds from
// just before the program is started to
//   ready   its first line (engine made, scene asked for, frames about to run),
//   frame   the line it prints once its first frame is done,
//   exit    its exit;
// and the processor time the whole run took (cpu: user and system, all threads), which a busy
// machine changes less than the wall times.
// The data folder is on disk (beside the build, not in memory) unless --data-dir says otherwise;
// it is kept between runs (a player's usual start) unless --fresh gives each run a new one (the
// first start ever, which also writes the first save).
//
//   startbench [--runs N] [--scene NAME] [--fresh] [--program PATH] [--data-dir DIR]

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kUsage =
    "usage: startbench [--runs N] [--scene NAME] [--fresh] [--program PATH] [--data-dir DIR]";

struct Options {
    int runs = 50;
    std::string scene = "World1_1";
    bool fresh = false;
    fs::path program;
    fs::path dataFolder;
};

/// Milliseconds from the start of a run to each of its marks.
struct RunTimes {
    double ready = 0.0;
    double frame = 0.0;
    double exit = 0.0;
    double cpu = 0.0;
};

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--fresh") {
            options.fresh = true;
        } else if (arg == "--runs" && hasValue) {
            options.runs = std::atoi(argv[++i]);
            if (options.runs < 1) return std::nullopt;
        } else if (arg == "--scene" && hasValue) {
            options.scene = argv[++i];
        } else if (arg == "--program" && hasValue) {
            options.program = argv[++i];
        } else if (arg == "--data-dir" && hasValue) {
            options.dataFolder = argv[++i];
        } else {
            return std::nullopt;
        }
    }
    // Beside this program by default: both are built into the same folder.
    const fs::path here = fs::read_symlink("/proc/self/exe").parent_path();
    if (options.program.empty()) options.program = here / "strainbreaker";
    if (options.dataFolder.empty()) options.dataFolder = here / "startbench-data";
    return options;
}

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/// One start of the program; nothing when it could not be run or failed.
std::optional<RunTimes> RunOnce(const Options& options, const fs::path& dataFolder) {
    int out[2];
    if (::pipe(out) != 0) return std::nullopt;
    const std::string program = options.program.string();
    const std::string folder = dataFolder.string();
    std::vector<std::string> args = {program, "--headless", "--scene", options.scene, "--frames",
                                     "1",     "--seed",     "7",       "--data-dir",  folder};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    const Clock::time_point start = Clock::now();
    const pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDERR_FILENO);
        ::close(out[0]);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    RunTimes times;
    int lines = 0;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(out[0], buffer, sizeof buffer)) > 0) {
        for (ssize_t i = 0; i < got; ++i) {
            if (buffer[i] != '\n') continue;
            ++lines;
            if (lines == 1) times.ready = MillisecondsSince(start);
            if (lines == 2) times.frame = MillisecondsSince(start);
        }
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    times.exit = MillisecondsSince(start);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    times.cpu = ms(usage.ru_utime) + ms(usage.ru_stime);
    ::close(out[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || lines < 2) return std::nullopt;
    return times;
}

void PrintFigure(const char* name, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const double median = values.size() % 2 == 1
                              ? values[values.size() / 2]
                              : (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2;
    std::printf("%-6s median_ms=%.2f min_ms=%.2f max_ms=%.2f\n", name, median, values.front(),
                values.back());
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = ParseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr, "%s\n", kUsage);
        return 2;
    }
    std::error_code ignored;
    if (!options->fresh && !RunOnce(*options, options->dataFolder)) {
        std::fprintf(stderr, "startbench: %s does not start\n", options->program.c_str());
        return 1;
    }
    std::vector<double> ready, frame, exit, cpu;
    for (int run = 0; run < options->runs; ++run) {
        const fs::path folder = options->fresh
                                    ? options->dataFolder / ("fresh-" + std::to_string(run))
                                    : options->dataFolder;
        if (options->fresh) fs::remove_all(folder, ignored);
        const std::optional<RunTimes> times = RunOnce(*options, folder);
        if (options->fresh) fs::remove_all(folder, ignored);
        if (!times) {
            std::fprintf(stderr, "startbench: run %d failed\n", run + 1);
            return 1;
        }
        ready.push_back(times->ready);
        frame.push_back(times->frame);
        exit.push_back(times->exit);
        cpu.push_back(times->cpu);
    }
    double load[3] = {0, 0, 0};
    if (::getloadavg(load, 3) < 1) load[0] = -1;
    std::printf("runs=%d scene=%s data=%s%s load=%.1f\n", options->runs, options->scene.c_str(),
                options->dataFolder.c_str(), options->fresh ? " (fresh)" : "", load[0]);
    PrintFigure("ready", ready);
    PrintFigure("frame", frame);
    PrintFigure("exit", exit);
    PrintFigure("cpu", cpu);
    return 0;
}
