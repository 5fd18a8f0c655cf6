/*
 * Enforces the direction of includes between the source folders. A text table is parsed into
 * allowed folders and library homes, then each header and source file is scanned line by line and
 * its includes are checked against the row of the file's own folder. Violations are collected as
 * readable messages instead of stopping at the first. One test applies this to the real source
 * tree, the other to a small made-up tree with known violations, and both read the same table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_engine.h"

namespace sb {
namespace {

namespace fs = std::filesystem;

const fs::path kTable =
    fs::path(STRAINBREAKER_SOURCE_DIR) / "tests/layering/allowed_dependencies.txt";

/// The rows of the table: which folders each folder may include, and which folder alone may
/// include a library's headers.
struct DependencyTable {
    // An existing but empty row means the folder may include no other folder; a folder without a
    // row is reported with a different message.
    std::map<std::string, std::vector<std::string>> allowed;
    std::map<std::string, std::string> libraryHome;  // header prefix -> folder
};

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

DependencyTable ReadTable(const fs::path& file) {
    DependencyTable table;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const auto arrow = line.find("->");
        if (arrow == std::string::npos) {
            ADD_FAILURE() << file << ": a row without '->': " << line;
            continue;
        }
        const std::vector<std::string> left = Words(line.substr(0, arrow));
        const std::vector<std::string> right = Words(line.substr(arrow + 2));
        if (left.size() == 2 && left[0] == "library" && right.size() == 1) {
            table.libraryHome[left[1]] = right[0];
        } else if (left.size() == 1) {
            // Nothing after the arrow is valid and stores an empty row. A second row for the same
            // folder replaces the first.
            table.allowed[left[0]] = right;
        } else {
            ADD_FAILURE() << file << ": cannot read the row: " << line;
        }
    }
    return table;
}

/// "platform/physics" for a path under src/platform/physics/, "level" under src/level/.
std::string FolderOf(const std::string& pathInSrc) {
    // A path without a slash has no folder and gives an empty string. "platform/x.h" gives
    // "platform", as there is no second slash.
    const auto first = pathInSrc.find('/');
    if (first == std::string::npos) return "";
    const std::string top = pathInSrc.substr(0, first);
    if (top != "platform") return top;
    const auto second = pathInSrc.find('/', first + 1);
    return second == std::string::npos ? top : pathInSrc.substr(0, second);
}

bool Allows(const std::vector<std::string>& row, const std::string& folder) {
    return std::any_of(row.begin(), row.end(), [&](const std::string& entry) {
        if (entry == "*") return true;
        if (entry == "platform/*")
            return folder.rfind("platform/", 0) == 0 && folder != "platform/sdl";
        return entry == folder;
    });
}

std::string Listed(const std::vector<std::string>& row) {
    if (row.empty()) return "no other folder";
    std::string out;
    for (const std::string& entry : row) out += (out.empty() ? "" : ", ") + entry;
    return "only " + out;
}

struct Include {
    char opener;  ///< '<' or '"'
    std::string target;
};

/// The include a line makes, if it makes one ("  # include <x>" too).
std::optional<Include> IncludeOf(const std::string& line) {
    // Whitespace is skipped before '#', after it and after the keyword, as the preprocessor
    // permits it in all three places.
    constexpr const char* kSpace = " \t\r\f\v";
    size_t at = line.find_first_not_of(kSpace);
    if (at == std::string::npos || line[at] != '#') return std::nullopt;
    at = line.find_first_not_of(kSpace, at + 1);
    // Only the seven letters are compared here; a longer word such as include_next drops out
    // below, where the next character must open a target.
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) return std::nullopt;
    at = line.find_first_not_of(kSpace, at + 7);
    if (at == std::string::npos || (line[at] != '<' && line[at] != '"')) return std::nullopt;
    const size_t end = line.find_first_of(">\"", at + 1);
    if (end == std::string::npos || end == at + 1) return std::nullopt;
    // For "  # include <x>" the opener is at 12 and the closer at 14, so the target starts at 13
    // and has 14 - 12 - 1 = 1 character.
    return Include{line[at], line.substr(at + 1, end - at - 1)};
}

/// Every include under `src` that the table does not allow, one line each naming the file,
/// the line, the include and what the table allows there.
std::vector<std::string> WrongWayIncludes(const fs::path& src, const DependencyTable& table) {
    std::vector<std::string> faults;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp"))
            files.push_back(entry.path());
    }
    // Directory iteration has no specified order; sorting keeps the reports the same from run to
    // run, and the test below compares them in order.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string name = fs::relative(file, src).generic_string();
        const std::string folder = FolderOf(name);
        // The row may be missing. That is reported only when a file includes another folder, so a
        // folder that needs nothing else can do without a row.
        const auto row = table.allowed.find(folder);
        std::ifstream in(file);
        int lineNumber = 0;
        for (std::string line; std::getline(in, line);) {
            ++lineNumber;
            const std::optional<Include> include = IncludeOf(line);
            if (!include) continue;
            const std::string& target = include->target;
            const bool library = include->opener == '<';
            const std::string where = "src/" + name + ":" + std::to_string(lineNumber) +
                                      " includes " + include->opener + target +
                                      (library ? '>' : '"');
            if (library) {
                for (const auto& [prefix, home] : table.libraryHome) {
                    // The prefix must match at the start of the target: SDL covers <SDL.h>, while
                    // <vector> matches no library in the table and passes.
                    if (target.rfind(prefix, 0) == 0 && folder != home)
                        faults.push_back(where + ": only " + home + " may include " + prefix +
                                         " headers");
                }
                // Angle includes are judged by library homes alone and do not reach the folder
                // rules.
                continue;
            }
            const std::string targetFolder = FolderOf(target);
            // A target without a folder, or in the file's own folder, needs no permission.
            if (targetFolder.empty() || targetFolder == folder) continue;
            if (row == table.allowed.end()) {
                faults.push_back(where + ": the folder " + folder +
                                 " has no row in the table, so it may include nothing");
            } else if (!Allows(row->second, targetFolder)) {
                faults.push_back(where + ": " + folder + " may include " + Listed(row->second) +
                                 ", not " + targetFolder);
            }
        }
    }
    return faults;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

TEST(LayeringTest, EveryIncludeUnderSrcRunsTheWayTheTableAllows) {
    const DependencyTable table = ReadTable(kTable);
    // Stops on an empty table, which would otherwise bury the real cause under a report for each
    // include between folders.
    ASSERT_FALSE(table.allowed.empty()) << "cannot read " << kTable;
    const auto faults = WrongWayIncludes(fs::path(STRAINBREAKER_SOURCE_DIR) / "src", table);
    EXPECT_TRUE(faults.empty()) << "includes running the wrong way (the allowed directions are "
                                << kTable.string() << "):\n"
                                << Lines(faults);
}

// The checker itself, on a small tree: a wrong-way include, a library outside its home, a
// folder with no row; and the includes that are fine.
TEST(LayeringTest, ReportsEachWrongIncludeWithWhatTheTableAllows) {
    testing::TempFolder folder;
    folder.Write("src/platform/core/a.h", "#include \"platform/core/b.h\"\n#include <vector>\n");
    folder.Write("src/platform/core/b.cpp", "\n  #include \"player/gun.h\"\n");
    folder.Write("src/state/save.cpp",
                 "#include \"platform/physics/body.h\"\n#include <SDL.h>\n"
                 "#include \"platform/sdl/window.h\"\n");
    folder.Write("src/extras/x.cpp", "#include \"state/save.h\"\n");
    // This is the real table, so the messages below depend on its rows for platform/core, state
    // and SDL, and on extras having none. Changing those rows means changing the expected text.
    const DependencyTable table = ReadTable(kTable);
    const auto faults = WrongWayIncludes(folder.Path() / "src", table);
    // The order is that of the sorted paths, then of the lines within a file.
    const std::vector<std::string> expected = {
        "src/extras/x.cpp:1 includes \"state/save.h\": the folder extras has no row in the "
        "table, so it may include nothing",
        "src/platform/core/b.cpp:2 includes \"player/gun.h\": platform/core may include no "
        "other folder, not player",
        "src/state/save.cpp:2 includes <SDL.h>: only platform/sdl may include SDL headers",
        "src/state/save.cpp:3 includes \"platform/sdl/window.h\": state may include only "
        "platform/*, not platform/sdl",
    };
    EXPECT_EQ(faults, expected) << Lines(faults);
}

}  // namespace
}  // namespace sb
