// Plays the whole story headless with the autoplay bot over many seeds on each difficulty, a few
// game processes at a time, and prints per difficulty and level: how often the level was won at
// the first try, the deaths on it (mean and worst), how many of those deaths were resumed at
// the level's checkpoint, and the game time it took over all tries; then the stories finished;
// last, one table of every difficulty side by side.
//
//   balance [--seeds N] [--first-seed S] [--difficulties 0,1,2,3] [--jobs J] [--game PATH]
//           [--levels-out FILE]
//
// Defaults: 32 seeds from 1, every difficulty, 4 games at once, the `strainbreaker` program
// beside this one. --levels-out writes every run's per-level lines (difficulty, seed, level,
// first try, deaths, resumes, seconds) for a closer look at one seed.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs one child process of the game per difficulty and seed, reads the bot's text output back
// into StoryRun records and reduces those to Markdown tables. PlayAll forks the games and reaps
// them in whatever order they end, and ReadRun must see a run's output before its folder is
// removed. The vector of runs is the only result passed on: FiguresOf groups it by level and
// TotalsOf by story, and both printers call them afresh for each difficulty. Progress goes to
// stderr, so that stdout holds only the report.
constexpr const char* kUsage =
    "usage: balance [--seeds N] [--first-seed S] [--difficulties 0,1,2,3] [--jobs J] "
    "[--game PATH] [--levels-out FILE]";
// A story the bot cannot finish in this much game time is stuck; the game stops itself.
constexpr const char* kGameSecondsCap = "4000";

struct Options {
    int seeds = 32;
    int firstSeed = 1;
    std::vector<int> difficulties{0, 1, 2, 3};
    // Must stay above zero: with no slot PlayAll would start nothing, and its wait would fail at
    // once.
    int jobs = 4;
    fs::path game;
    std::optional<fs::path> levelsOut;
};

/// One level as one story run went through it: the bot's reports of it merged (a death on the
/// way out after the win makes the bot win it again).
struct LevelVisit {
    std::string scene;
    // Fixed by the first report of the visit. If the level is first won without a restart and then
    // won again after 2 deaths, this stays true while deaths becomes 2.
    bool firstTry = true;
    int deaths = 0;
    int checkpointResumes = 0;
    double seconds = 0.0;
};

struct StoryRun {
    int difficulty = 0;
    int seed = 0;
    // True only when the game exited with code 0 and the bot printed no line saying it did not get
    // through.
    bool finished = false;
    std::vector<LevelVisit> levels;
};

/// Deaths, checkpoint resumes and game time added up over samples (a level visit or a whole
/// story), with the worst sample's deaths.
struct TryTally {
    int deaths = 0;
    int worstDeaths = 0;
    int checkpointResumes = 0;
    double seconds = 0.0;

    // Each call is one sample, and the worst is taken per call: samples of 3, 1 and 5 deaths give
    // deaths 9 and worstDeaths 5. What counts as a sample is therefore the caller's choice.
    void Add(int sampleDeaths, int sampleResumes, double sampleSeconds) {
        deaths += sampleDeaths;
        worstDeaths = std::max(worstDeaths, sampleDeaths);
        checkpointResumes += sampleResumes;
        seconds += sampleSeconds;
    }
};

// Counts visits of one level. Tries hold samples from won visits only, so reached can be larger
// than the number of samples.
struct LevelFigures {
    int reached = 0;
    int won = 0;
    int firstTries = 0;
    TryTally tries;
};

// Accepts a whole string that is a number from 0 to 1,000,000. Text such as "12x" leaves end on
// the x and is refused, and a number too big for long is clamped by strtol and then fails the
// upper limit. The limit also keeps firstSeed + seeds well inside an int.
std::optional<int> ParseInt(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || value < 0 || value > 1'000'000) return std::nullopt;
    return static_cast<int>(value);
}

// Splits at commas, taking the end of the text as a last comma. For "0,2" the pieces start at 0
// and 2, then from becomes 4, past the size of 3, and the loop ends. Because the loop also runs
// when from equals the size, an empty text or a trailing comma yields an empty piece, which
// ParseInt refuses.
std::optional<std::vector<int>> ParseDifficulties(const std::string& text) {
    std::vector<int> list;
    size_t from = 0;
    while (from <= text.size()) {
        const size_t comma = std::min(text.find(',', from), text.size());
        const std::optional<int> value = ParseInt(text.substr(from, comma - from));
        // PrintSummary indexes its four names with these values, so nothing above 3 may get
        // through.
        if (!value || *value > 3) return std::nullopt;
        list.push_back(*value);
        from = comma + 1;
    }
    return list;
}

// Resolves the running program's own link in /proc, so the default game path does not depend on
// the folder the user starts from. The current folder is the fallback if the link cannot be read.
fs::path ProgramFolder() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path() : self.parent_path();
}

// Reads arguments strictly in pairs of option and value. On failure it returns false with error
// filled in, and options may already hold the pairs read before the bad one.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
    // Set before the loop so that --game can replace it.
    options.game = ProgramFolder() / "strainbreaker";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            error = "balance: '" + arg + "' needs a value; " + kUsage;
            return false;
        }
        const std::string value = argv[++i];
        // Tried on every value, even a path; only the numeric options look at the result. A
        // numeric option with a bad value matches no branch and ends in the final else, like an
        // unknown option.
        std::optional<int> number = ParseInt(value);
        if (arg == "--seeds" && number && *number > 0) {
            options.seeds = *number;
        } else if (arg == "--first-seed" && number) {
            options.firstSeed = *number;
        } else if (arg == "--jobs" && number && *number > 0) {
            options.jobs = *number;
        } else if (arg == "--difficulties" && ParseDifficulties(value)) {
            options.difficulties = *ParseDifficulties(value);
        } else if (arg == "--game") {
            options.game = value;
        } else if (arg == "--levels-out") {
            options.levelsOut = value;
        } else {
            error = "balance: bad option or value '" + arg + " " + value + "'; " + kUsage;
            return false;
        }
    }
    return true;
}

/// Reads the bot's per-level lines of one run; consecutive reports of one level are one visit.
StoryRun ReadRun(const fs::path& output, int exitCode) {
    // The middle part is lazy so that the optional tail gets its chance; a greedy one would
    // swallow the tail and leave groups 3 to 5 unmatched. A line ending in "after 2 restart(s) (1
    // at the checkpoint), 140.0 s in all" gives 2 deaths, 1 resume and 140.0 seconds. Being
    // static, the pattern is compiled once for all runs.
    static const std::regex kWon(
        R"(^autoplay: (\S+) won in ([0-9.]+) s of game time.*?(?:, after (\d+) restart\(s\) \((\d+) at the checkpoint\), ([0-9.]+) s in all)?$)");
    // Difficulty and seed keep their defaults here; PlayAll fills them in from the job.
    StoryRun run;
    run.finished = exitCode == 0;
    std::ifstream in(output);
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        // Comparing at position 0 makes this a prefix test. Such a line marks the story unfinished
        // even if the exit code was 0.
        if (line.rfind("autoplay: did not get through", 0) == 0) run.finished = false;
        if (!std::regex_match(line, match, kWon)) continue;
        const int deaths = match[3].matched ? std::stoi(match[3]) : 0;
        const int resumes = match[4].matched ? std::stoi(match[4]) : 0;
        // Group 5 is the time over all tries and is present only after restarts; without it the
        // winning try in group 2 is the whole time.
        const double seconds = std::stod(match[match[5].matched ? 5 : 2]);
        // Only the last visit is compared, so two World1_3 lines in a row merge, while a return to
        // World1_3 after another level opens a new visit.
        if (run.levels.empty() || run.levels.back().scene != match[1]) {
            run.levels.push_back({match[1], deaths == 0, 0, 0, 0.0});
        }
        LevelVisit& visit = run.levels.back();
        visit.deaths += deaths;
        visit.checkpointResumes += resumes;
        visit.seconds += seconds;
    }
    return run;
}

// The folder serves as the game's data folder and also holds its captured output, so games running
// side by side share neither.
struct Job {
    int difficulty = 0;
    int seed = 0;
    fs::path folder;
};

// Returns the child's pid to the parent, or a negative value if the fork failed; the child never
// returns from here. The job's folder must already exist, since the child opens out.txt in it.
pid_t StartGame(const Options& options, const Job& job) {
    const std::string difficulty = std::to_string(job.difficulty);
    const std::string seed = std::to_string(job.seed);
    const std::string out = (job.folder / "out.txt").string();
    const pid_t pid = fork();
    if (pid != 0) return pid;
    std::freopen(out.c_str(), "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    execl(options.game.c_str(), options.game.c_str(), "--headless", "--autoplay", "--difficulty",
          difficulty.c_str(), "--seed", seed.c_str(), "--seconds", kGameSecondsCap, "--data-dir",
          job.folder.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails. _Exit leaves without flushing stdio buffers copied from the
    // parent, which could otherwise be written twice, and the non-zero code makes ReadRun count
    // the story as unfinished.
    std::_Exit(127);
}

// Keeps up to options.jobs games alive: fills the free slots, blocks until one child ends,
// collects its result, then fills again. The runs come back in order of completion.
std::vector<StoryRun> PlayAll(const Options& options, const fs::path& scratch) {
    std::vector<Job> pending;
    for (int difficulty : options.difficulties)
        for (int seed = options.firstSeed; seed < options.firstSeed + options.seeds; ++seed)
            pending.push_back(
                {difficulty, seed,
                 scratch / (std::to_string(difficulty) + "_" + std::to_string(seed))});
    // Jobs are taken from the back, so reversing the list starts them in the order they were
    // built.
    std::reverse(pending.begin(), pending.end());
    std::map<pid_t, Job> running;
    std::vector<StoryRun> runs;
    while (!pending.empty() || !running.empty()) {
        while (!pending.empty() && static_cast<int>(running.size()) < options.jobs) {
            Job job = pending.back();
            pending.pop_back();
            fs::create_directories(job.folder);
            const pid_t pid = StartGame(options, job);
            if (pid > 0) running.emplace(pid, job);
        }
        int status = 0;
        const pid_t done = wait(&status);
        // A negative result here means no child could be waited for; leaving the loop avoids
        // spinning on it.
        if (done < 0) break;
        const auto found = running.find(done);
        if (found == running.end()) continue;
        // Copied because the erase below destroys the map's entry.
        const Job job = found->second;
        running.erase(found);
        // The exit status has a meaning only for a normal exit. A game killed by a signal is
        // passed on as -1 and so counts as unfinished.
        StoryRun run =
            ReadRun(job.folder / "out.txt", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        run.difficulty = job.difficulty;
        run.seed = job.seed;
        runs.push_back(std::move(run));
        std::fprintf(stderr, "\rbalance: %zu stories played", runs.size());
        std::error_code ignored;
        // Removed as soon as the run is read, so the scratch folder does not grow with the number
        // of seeds. A failed removal does not stop the benchmark.
        fs::remove_all(job.folder, ignored);
    }
    std::fprintf(stderr, "\n");
    return runs;
}

// Takes the number after the last underscore: "World1_12" gives 12. A name without an underscore,
// or with no digits right after it, gives 0.
int LevelNumber(const std::string& scene) {
    const size_t underscore = scene.rfind('_');
    return underscore == std::string::npos ? 0 : std::atoi(scene.c_str() + underscore + 1);
}

/// Figures per level of one difficulty; a level a story stopped in counts as reached, not won.
std::map<int, LevelFigures> FiguresOf(const std::vector<StoryRun>& runs, int difficulty) {
    std::map<int, LevelFigures> figures;
    for (const StoryRun& run : runs) {
        if (run.difficulty != difficulty) continue;
        for (const LevelVisit& visit : run.levels) {
            LevelFigures& level = figures[LevelNumber(visit.scene)];
            // ReadRun records a visit only from a "won" line, so each visit is both reached and
            // won.
            ++level.reached;
            ++level.won;
            level.firstTries += visit.firstTry ? 1 : 0;
            level.tries.Add(visit.deaths, visit.checkpointResumes, visit.seconds);
        }
        // The level that stopped the story left no visit, so it is inferred as the one after the
        // last win: a story that last won level 4 adds to reached of level 5, and one without any
        // win adds to level 1. Deaths and time spent there are not in the figures.
        if (!run.finished)
            ++figures[run.levels.empty() ? 1 : LevelNumber(run.levels.back().scene) + 1].reached;
    }
    return figures;
}

/// The whole stories of one difficulty.
struct StoryTotals {
    int stories = 0;
    int finished = 0;
    TryTally tries;
};

StoryTotals TotalsOf(const std::vector<StoryRun>& runs, int difficulty) {
    StoryTotals totals;
    for (const StoryRun& run : runs) {
        if (run.difficulty != difficulty) continue;
        ++totals.stories;
        totals.finished += run.finished ? 1 : 0;
        // Summing the levels first makes the whole story one sample. With 2 deaths on one level
        // and 3 on another, the story's worst is 5, not 3.
        TryTally story;
        for (const LevelVisit& visit : run.levels)
            story.Add(visit.deaths, visit.checkpointResumes, visit.seconds);
        totals.tries.Add(story.deaths, story.checkpointResumes, story.seconds);
    }
    return totals;
}

void PrintDifficulty(const std::vector<StoryRun>& runs, int difficulty) {
    const std::map<int, LevelFigures> figures = FiguresOf(runs, difficulty);
    const StoryTotals totals = TotalsOf(runs, difficulty);
    std::printf("\ndifficulty %d: %d of %d stories finished\n\n", difficulty, totals.finished,
                totals.stories);
    std::printf(
        "| level | won | first try | deaths mean | deaths worst | resumed at the checkpoint | "
        "game time mean (s) |\n|---|---|---|---|---|---|---|\n");
    for (const auto& [number, level] : figures) {
        // The divisors are at least 1 because a level can be reached and never won. First tries
        // and deaths are divided by reached but time by won: 8 reached, 6 won and 4 at the first
        // try print 50 %, with the time averaged over 6.
        const double reached = std::max(1, level.reached);
        const double won = std::max(1, level.won);
        std::printf("| World1_%d | %d/%d | %.0f %% | %.2f | %d | %d of %d | %.1f |\n", number,
                    level.won, level.reached, 100.0 * level.firstTries / reached,
                    level.tries.deaths / reached, level.tries.worstDeaths,
                    level.tries.checkpointResumes, level.tries.deaths, level.tries.seconds / won);
    }
    const double count = std::max(1, totals.stories);
    std::printf("| whole story | %d/%d | | %.2f | %d | %d of %d | %.1f |\n", totals.finished,
                totals.stories, totals.tries.deaths / count, totals.tries.worstDeaths,
                totals.tries.checkpointResumes, totals.tries.deaths, totals.tries.seconds / count);
}

/// One table of every difficulty side by side: per level the first-try wins, the mean and
/// worst deaths and the mean game time; then the whole stories.
void PrintSummary(const std::vector<StoryRun>& runs, const std::vector<int>& difficulties) {
    static const char* const kNames[] = {"Easy", "Medium", "Hard", "Very Hard"};
    std::printf("\nfirst try, deaths mean (worst), game time mean\n\n| level |");
    for (int difficulty : difficulties) std::printf(" %d %s |", difficulty, kNames[difficulty]);
    std::printf("\n|---|");
    for (size_t i = 0; i < difficulties.size(); ++i) std::printf("---|");
    std::printf("\n");
    std::vector<std::map<int, LevelFigures>> figures;
    // Used as an ordered set: the union of levels over all difficulties, so a level seen on just
    // one of them still gets a row, in numeric order.
    std::map<int, bool> levels;
    for (int difficulty : difficulties) {
        figures.push_back(FiguresOf(runs, difficulty));
        for (const auto& [number, level] : figures.back()) levels[number] = true;
    }
    for (const auto& [number, unused] : levels) {
        std::printf("| World1_%d |", number);
        for (const auto& byLevel : figures) {
            const auto found = byLevel.find(number);
            // An empty cell keeps the later columns in place when no story of this difficulty
            // reached the level.
            if (found == byLevel.end()) {
                std::printf(" |");
                continue;
            }
            const LevelFigures& level = found->second;
            const double reached = std::max(1, level.reached);
            std::printf(" %.0f %%, %.2f (%d), %.0f s |", 100.0 * level.firstTries / reached,
                        level.tries.deaths / reached, level.tries.worstDeaths,
                        level.tries.seconds / std::max(1, level.won));
        }
        std::printf("\n");
    }
    std::printf("| stories finished, deaths mean (worst), game time mean |");
    for (int difficulty : difficulties) {
        const StoryTotals totals = TotalsOf(runs, difficulty);
        const double count = std::max(1, totals.stories);
        std::printf(" %d/%d, %.2f (%d), %.0f s |", totals.finished, totals.stories,
                    totals.tries.deaths / count, totals.tries.worstDeaths,
                    totals.tries.seconds / count);
    }
    std::printf("\n");
}

// Writes one space-separated line per visit, with first_try as 0 or 1. A level that a story
// stopped in has no line.
void WriteLevels(const std::vector<StoryRun>& runs, const fs::path& file) {
    std::ofstream out(file);
    out << "difficulty seed level first_try deaths resumed seconds\n";
    for (const StoryRun& run : runs)
        for (const LevelVisit& visit : run.levels)
            out << run.difficulty << ' ' << run.seed << ' ' << visit.scene << ' ' << visit.firstTry
                << ' ' << visit.deaths << ' ' << visit.checkpointResumes << ' ' << visit.seconds
                << '\n';
}

}  // namespace

// Exits with 2 for bad arguments or a game that cannot be run, and with 1 when the scratch folder
// cannot be made or a story was not finished.
int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    // Checked once up front; otherwise every child would fail to start and show up as an
    // unfinished story.
    if (access(options.game.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "balance: cannot run the game %s\n", options.game.c_str());
        return 2;
    }
    // A writable array, because mkdtemp replaces the X characters in place with the name it
    // created.
    char pattern[] = "/tmp/strainbreaker_balance.XXXXXX";
    if (!mkdtemp(pattern)) {
        std::fprintf(stderr, "balance: cannot make a scratch folder in /tmp\n");
        return 1;
    }
    const fs::path scratch = pattern;
    std::vector<StoryRun> runs = PlayAll(options, scratch);
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    // Completion order varies from one execution to the next; sorting gives --levels-out a stable
    // order.
    std::sort(runs.begin(), runs.end(), [](const StoryRun& a, const StoryRun& b) {
        return std::tie(a.difficulty, a.seed) < std::tie(b.difficulty, b.seed);
    });
    std::printf("balance: %d seeds from %d, game %s\n", options.seeds, options.firstSeed,
                options.game.c_str());
    for (int difficulty : options.difficulties) PrintDifficulty(runs, difficulty);
    PrintSummary(runs, options.difficulties);
    if (options.levelsOut) WriteLevels(runs, *options.levelsOut);
    bool allFinished = true;
    for (const StoryRun& run : runs) allFinished &= run.finished;
    return allFinished ? 0 : 1;
}
