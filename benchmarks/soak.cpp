// Plays the whole story many times in this one process, each time on a new seed, difficulty and
// data folder, exactly as `strainbreaker --headless --autoplay` does, and after each story
// prints the process's resident memory (now and its peak so far) and the heap in use (after
// handing free pages back), with the growth since the story before: memory kept from one
// story to the next shows as growth.
//
//   soak [--stories N] [--first-seed S]
//
// Defaults: 20 stories, seeds 101, 108, 115, ... and difficulties 0, 1, 2, 3 in turn. The
// game's own output goes to the data folder's out.txt, which is removed with the folder.

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "app/game_runner.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage = "usage: soak [--stories N] [--first-seed S]";
constexpr int kSeedStep = 7;

struct Memory {
    double residentMb = 0.0;
    double peakResidentMb = 0.0;
    double heapKb = 0.0;
};

/// A line "Key:   1234 kB" of /proc/self/status, in MB.
double StatusMb(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key + ":", 0) == 0) return std::atof(line.c_str() + key.size() + 1) / 1024.0;
    return 0.0;
}

Memory MemoryNow() {
    malloc_trim(0);
    return {StatusMb("VmRSS"), StatusMb("VmHWM"),
            static_cast<double>(mallinfo2().uordblks) / 1024.0};
}

/// Sends this process's standard output and error to a file while it lives.
class OutputToFile {
  public:
    explicit OutputToFile(const fs::path& file) {
        std::fflush(stdout);
        std::fflush(stderr);
        savedOut_ = dup(STDOUT_FILENO);
        savedErr_ = dup(STDERR_FILENO);
        const int target = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(target, STDOUT_FILENO);
        dup2(target, STDERR_FILENO);
        close(target);
    }
    ~OutputToFile() {
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(savedOut_, STDOUT_FILENO);
        dup2(savedErr_, STDERR_FILENO);
        close(savedOut_);
        close(savedErr_);
    }
    OutputToFile(const OutputToFile&) = delete;
    OutputToFile& operator=(const OutputToFile&) = delete;

  private:
    int savedOut_ = -1;
    int savedErr_ = -1;
};

/// The number of levels the bot reported won in a story's output.
int LevelsWon(const fs::path& output) {
    std::ifstream in(output);
    int won = 0;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("autoplay: ", 0) == 0 && line.find(" won in ") != std::string::npos) ++won;
    return won;
}

std::optional<int> ParseCount(const char* text) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || value < 1 || value > 100000) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace

int main(int argc, char** argv) {
    int stories = 20;
    int firstSeed = 101;
    for (int i = 1; i < argc; i += 2) {
        const std::string arg = argv[i];
        const std::optional<int> value = i + 1 < argc ? ParseCount(argv[i + 1]) : std::nullopt;
        if (!value || (arg != "--stories" && arg != "--first-seed")) {
            std::fprintf(stderr, "soak: bad option '%s'; %s\n", arg.c_str(), kUsage);
            return 2;
        }
        (arg == "--stories" ? stories : firstSeed) = *value;
    }
    char pattern[] = "/tmp/strainbreaker_soak.XXXXXX";
    if (!mkdtemp(pattern)) {
        std::fprintf(stderr, "soak: cannot make a scratch folder in /tmp\n");
        return 1;
    }
    const fs::path scratch = pattern;
    std::printf(
        "| story | seed | difficulty | exit | levels won | RSS (MB) | peak RSS (MB) | "
        "heap in use (KB) | RSS growth (MB) | heap growth (KB) |\n"
        "|---|---|---|---|---|---|---|---|---|---|\n");
    const Memory start = MemoryNow();
    std::printf("| before | | | | | %.1f | %.1f | %.0f | | |\n", start.residentMb,
                start.peakResidentMb, start.heapKb);
    Memory before = start;
    bool allFinished = true;
    for (int story = 1; story <= stories; ++story) {
        sb::Options options;
        options.headless = true;
        options.autoplay = true;
        options.seed = static_cast<uint64_t>(firstSeed + (story - 1) * kSeedStep);
        options.difficulty = (story - 1) % 4;
        options.seconds = 4000.0;
        options.dataFolder = scratch / std::to_string(story);
        fs::create_directories(*options.dataFolder);
        int exitCode = 0;
        {
            OutputToFile quiet(*options.dataFolder / "out.txt");
            exitCode = sb::RunGame(options);
        }
        const int won = LevelsWon(*options.dataFolder / "out.txt");
        std::error_code ignored;
        fs::remove_all(*options.dataFolder, ignored);
        const Memory now = MemoryNow();
        std::printf("| %d | %llu | %d | %d | %d | %.1f | %.1f | %.0f | %+.1f | %+.0f |\n", story,
                    static_cast<unsigned long long>(*options.seed), *options.difficulty, exitCode,
                    won, now.residentMb, now.peakResidentMb, now.heapKb,
                    now.residentMb - before.residentMb, now.heapKb - before.heapKb);
        std::fflush(stdout);
        allFinished &= exitCode == 0;
        before = now;
    }
    fs::remove_all(scratch);
    return allFinished ? 0 : 1;
}
