/*
 * Checks the map and scenario readers, the pathfinder and the pathbench program on grid benchmark
 * files. Text goes through a reader into a GridMap or a list of problems; each benchmark problem
 * is then searched and its length held against the one the scenario states. Damaged input must
 * make a reader return false with a message, and make the program exit with 1 and a single line on
 * stderr. The tests that need the benchmark files or the built program skip themselves when these
 * are absent.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/pathfinding/grid_pathfinder.h"
#include "platform/pathfinding/moving_ai_reader.h"
#include "support/test_engine.h"

namespace sb {
namespace {

const std::filesystem::path kBenchmarks =
    std::filesystem::path(STRAINBREAKER_SOURCE_DIR) / ".." / "shared" / "data" / "movingai";

TEST(PathfindingMovingAi, ArenaProblemsHaveTheirOptimalLengths) {
    const std::filesystem::path map = kBenchmarks / "arena.map";
    const std::filesystem::path scen = kBenchmarks / "arena.map.scen";
    if (!std::filesystem::exists(map) || !std::filesystem::exists(scen)) {
        GTEST_SKIP() << "no benchmark files at " << kBenchmarks;
    }
    GridMap grid;
    MovingAiScenario scenario;
    std::string error;
    ASSERT_TRUE(MovingAiReader::ReadMapFile(map.string(), grid, error)) << error;
    ASSERT_TRUE(MovingAiReader::ReadScenarioFile(scen.string(), scenario, error)) << error;
    // The problems are stated in cells of one particular map; on a grid of another size their
    // cells and lengths would mean nothing.
    ASSERT_EQ(grid.Width(), scenario.mapWidth);
    ASSERT_EQ(grid.Height(), scenario.mapHeight);
    ASSERT_FALSE(scenario.problems.empty());

    GridPathfinder pathfinder(grid);
    // Both algorithms must reach the same stated lengths, so a fault in one of them shows by
    // itself.
    for (PathAlgorithm algorithm : {PathAlgorithm::kJumpPoint, PathAlgorithm::kAStar}) {
        for (const MovingAiProblem& p : scenario.problems) {
            const PathResult result =
                pathfinder.FindPath(grid.CellCentre(p.start), grid.CellCentre(p.goal), algorithm);
            ASSERT_FALSE(result.error);
            // Relative error, but with a divisor of at least 1: a length of 200 may be off by
            // 0.002, while a length of 0 gets an absolute limit of 1e-5 instead of a division by
            // zero.
            EXPECT_LT(std::abs(result.length - p.optimalLength) / std::max(1.0, p.optimalLength),
                      1e-5)
                << "from " << p.start.x << "," << p.start.y << " to " << p.goal.x << ","
                << p.goal.y;
            EXPECT_EQ(result.waypoints.front(), grid.CellCentre(p.start));
            EXPECT_EQ(result.waypoints.back(), grid.CellCentre(p.goal));
        }
    }
}

// Height stands before width, and blank lines sit in the header and at the end; neither may
// matter. '.', 'G' and 'S' read as walkable, '@', 'O', 'T' and 'W' as blocked, and the first row
// of text is y = 0.
TEST(PathfindingMovingAi, ReadsMapCellsAndBlankLines) {
    std::istringstream text("type octile\nheight 2\n\nwidth 4\nmap\n.GS@\nOTW.\n\n");
    GridMap map;
    std::string error;
    ASSERT_TRUE(MovingAiReader::ReadMap(text, map, error)) << error;
    ASSERT_EQ(map.Width(), 4);
    ASSERT_EQ(map.Height(), 2);
    const bool expected[2][4] = {{true, true, true, false}, {false, false, false, true}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(map.IsWalkable({x, y}), expected[y][x]) << x << "," << y;
    }
}

TEST(PathfindingMovingAi, DamagedFilesAreRejectedWithAMessage) {
    const char* maps[] = {
        "",
        "type octile\nheight 2\nwidth 2\n..\n..\n",        // no "map" line
        "type octile\nheight 2\nwidth 3\nmap\n...\n..\n",  // short row
        "type octile\nheight 3\nwidth 2\nmap\n..\n..\n",   // missing row
        "type octile\nheight 1\nwidth 2\nmap\n.x\n",       // unknown cell
        "type octile\nheight -1\nwidth 2\nmap\n",          // bad size
        "type octile\nheight 1\nwidth 2\nmap\n..\n..\n",   // extra row
        "type octile\nheight 30000\nwidth 30000\nmap\n",   // too many cells
    };
    for (const char* text : maps) {
        std::istringstream in(text);
        GridMap map;
        std::string error;
        EXPECT_FALSE(MovingAiReader::ReadMap(in, map, error)) << text;
        EXPECT_FALSE(error.empty());
        // The message has to fit on one line, as pathbench is expected to print exactly one for a
        // failure.
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    // A problem has nine tab-separated fields; the third and fourth are the map's width and
    // height, followed by start x, y, goal x, y and the length. Goal x 4 is outside a map 4 wide,
    // whose cells run from 0 to 3. In the last text the second problem gives width 5 after the
    // first gave 4, and a scenario has only one size.
    const char* scenarios[] = {
        "",
        "0\tm.map\t4\t4\t0\t0\t1\t1\t1.41421\n",               // no version line
        "version 1\n0\tm.map\t4\t4\t0\t0\t1\t1\n",             // 8 fields
        "version 1\n0\tm.map\t4\t4\t0\t0\t1\tone\t1.41421\n",  // not a number
        "version 1\n0\tm.map\t4\t4\t0\t0\t4\t1\t3\n",          // goal outside
        "version 1\n0\tm.map\t4\t4\t0\t0\t1\t1\t1.4\n0\tm.map\t5\t4\t0\t0\t1\t1\t1.4\n",
    };
    for (const char* text : scenarios) {
        std::istringstream in(text);
        MovingAiScenario scenario;
        std::string error;
        EXPECT_FALSE(MovingAiReader::ReadScenario(in, scenario, error)) << text;
        EXPECT_FALSE(error.empty());
    }
    // Width differs from height, and x from y in both cells, so swapped fields would show.
    std::istringstream good("version 1\n\n0\tm.map\t4\t3\t0\t2\t3\t1\t3.41421\n\n\n");
    MovingAiScenario scenario;
    std::string error;
    ASSERT_TRUE(MovingAiReader::ReadScenario(good, scenario, error)) << error;
    ASSERT_EQ(scenario.problems.size(), 1u);
    EXPECT_EQ(scenario.mapWidth, 4);
    EXPECT_EQ(scenario.mapHeight, 3);
    EXPECT_EQ(scenario.problems[0].start, (GridCell{0, 2}));
    EXPECT_EQ(scenario.problems[0].goal, (GridCell{3, 1}));
    EXPECT_DOUBLE_EQ(scenario.problems[0].optimalLength, 3.41421);
}

// exitCode is -1 when the command did not exit normally, which neither the good nor the bad runs
// expect.
struct ProgramRun {
    int exitCode;
    std::string out;
    std::string err;
};

// std::isdigit is undefined for negative values other than EOF, which a plain char can hold; hence
// the cast.
bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

/// Whether `text` is `pattern` with each '#' standing for a figure (digits and points).
bool MatchesWithFigures(std::string_view text, std::string_view pattern) {
    // A '#' takes the longest run of digits and points and never gives any back, so a pattern
    // cannot have a digit or point right after it. "us=12.5 " fits "us=# ", but "us= " does not,
    // as the run needs at least one character. The run is not checked as a number: "1.2.3" passes.
    size_t at = 0;
    for (const char wanted : pattern) {
        if (wanted != '#') {
            if (at == text.size() || text[at] != wanted) return false;
            ++at;
            continue;
        }
        const size_t start = at;
        while (at < text.size() && (IsDigit(text[at]) || text[at] == '.')) ++at;
        if (at == start) return false;
    }
    return at == text.size();
}

// The shell splits `args` at spaces and sends both streams to files in `folder`, which the next
// run overwrites. std::system returns once the command has ended, so the files are complete when
// read.
ProgramRun RunPathbench(const std::string& args, const std::filesystem::path& folder) {
    const std::filesystem::path out = folder / "out.txt";
    const std::filesystem::path err = folder / "err.txt";
    const std::string command = std::string(STRAINBREAKER_BINARY_DIR) + "/pathbench " + args +
                                " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    auto read = [](const std::filesystem::path& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read(out), read(err)};
}

TEST(PathfindingMovingAi, PathbenchSummarisesGoodFilesAndRefusesBadOnes) {
    if (!std::filesystem::exists(std::string(STRAINBREAKER_BINARY_DIR) + "/pathbench")) {
        GTEST_SKIP() << "pathbench is not built";
    }
    testing::TempFolder folder;
    const std::string map =
        folder.Write("m.map", "type octile\nheight 2\nwidth 3\nmap\n...\n.@.\n").string();
    // The first problem goes round the blocked cell, 1 + 2 + 1 = 4, and the second straight along
    // the open row, 2. Both lengths are exact, so the summary must show max_error=0.
    const std::string scen = folder
                                 .Write("m.map.scen",
                                        "version 1\n0\tm.map\t3\t2\t0\t1\t2\t1\t4\n"
                                        "0\tm.map\t3\t2\t0\t0\t2\t0\t2\n\n")
                                 .string();
    const std::string damaged =
        folder.Write("bad.map", "type octile\nheight 2\nwidth 3\nmap\n...\n").string();
    const std::string otherSize =
        folder.Write("big.map.scen", "version 1\n0\tm.map\t4\t2\t0\t0\t1\t0\t1\n").string();

    const std::string line = "queries=2 mean_us=# median_us=# max_error=0\n";
    // Each option text ends in a space because it is joined straight onto the map's path.
    for (const char* mode : {"", "--baseline ", "--runs 3 ", "--baseline --runs 2 "}) {
        const ProgramRun good = RunPathbench(mode + map + " " + scen, folder.Path());
        EXPECT_EQ(good.exitCode, 0) << good.err;
        EXPECT_TRUE(MatchesWithFigures(good.out, line)) << mode << good.out;
    }
    const ProgramRun both = RunPathbench("--compare --runs 2 " + map + " " + scen, folder.Path());
    EXPECT_EQ(both.exitCode, 0) << both.err;
    EXPECT_TRUE(MatchesWithFigures(
        both.out, "ours " + line + "baseline " + line + "speedup_mean=# speedup_median=#\n"))
        << both.out;
    // In order: no files, no scenario, an unknown option, a missing file, a map short of a row, a
    // scenario 4 wide for a map 3 wide, zero runs, a count with a letter after it, an option
    // without its value, and two modes that exclude each other.
    const std::string badRuns[] = {
        "",
        map,
        "--fast " + map + " " + scen,
        map + " " + (folder.Path() / "missing.scen").string(),
        damaged + " " + scen,
        map + " " + otherSize,
        "--runs 0 " + map + " " + scen,
        "--runs 3x " + map + " " + scen,
        map + " " + scen + " --runs",
        "--baseline --compare " + map + " " + scen,
    };
    for (const std::string& args : badRuns) {
        const ProgramRun bad = RunPathbench(args, folder.Path());
        EXPECT_EQ(bad.exitCode, 1) << args;
        EXPECT_TRUE(bad.out.empty()) << args;
        EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << args << ": " << bad.err;
    }
}

}  // namespace
}  // namespace sb
