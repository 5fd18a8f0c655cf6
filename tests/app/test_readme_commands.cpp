/*
 * Holds the README's build/FOLDER/NAME paths against the play script. The README is scanned for
 * such paths, and each one found must lie in the release folder and have its name on a --target
 * line of play. Both files are read as plain text from the source tree, so nothing is built or
 * run.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace sb {
namespace {

// A file that cannot be opened reads as an empty string, which the test's expectations then turn
// into a failure.
std::string ReadSourceFile(const std::string& name) {
    std::ifstream in(std::filesystem::path(STRAINBREAKER_SOURCE_DIR) / name);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool IsNameLetter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

struct ProgramPath {
    std::string text;  ///< "build/FOLDER/NAME"
    std::string folder;
    std::string name;
};

/// Every "build/FOLDER/NAME" in `text`.
std::vector<ProgramPath> ProgramPaths(const std::string& text) {
    std::vector<ProgramPath> paths;
    for (size_t at = text.find("build/"); at != std::string::npos;
         at = text.find("build/", at + 1)) {
        // Skips the 6 characters of "build/". In "build/release/savetool dump" the folder ends at
        // 13 and the name runs from 14 to 22, giving "release" and "savetool".
        size_t end = at + 6;
        while (end < text.size() && (IsNameLetter(text[end]) || text[end] == '-')) ++end;
        const size_t slash = end;
        if (slash == at + 6 || slash == text.size() || text[slash] != '/') continue;
        for (end = slash + 1; end < text.size() && IsNameLetter(text[end]);) ++end;
        if (end == slash + 1) continue;
        paths.push_back({text.substr(at, end - at), text.substr(at + 6, slash - at - 6),
                         text.substr(slash + 1, end - slash - 1)});
    }
    return paths;
}

/// Whether a line of `script` names `program` as a whole word after "--target".
bool BuildsTarget(const std::string& script, const std::string& program) {
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        const size_t target = line.find("--target");
        if (target == std::string::npos) continue;
        std::string word;
        // Runs one step past the last character so that a word ending the line is compared too.
        for (size_t i = target + 8; i <= line.size(); ++i) {
            if (i < line.size() && IsNameLetter(line[i])) {
                word += line[i];
            } else {
                if (word == program) return true;
                word.clear();
            }
        }
    }
    return false;
}

// A fresh clone has only what ./play made: every program the README runs must come from its
// build folder, and ./play must build it.
TEST(ReadmeCommandsTest, EveryProgramTheReadmeRunsIsBuiltByPlay) {
    const std::string readme = ReadSourceFile("README.md");
    const std::string play = ReadSourceFile("play");
    const std::vector<ProgramPath> programs = ProgramPaths(readme);
    for (const ProgramPath& program : programs) {
        EXPECT_EQ(program.folder, "release") << program.text << ": ./play builds in build/release";
        EXPECT_TRUE(BuildsTarget(play, program.name)) << program.name << " is not built by ./play";
    }
    // Without this, a README with no matching path would pass with the loop never entered.
    EXPECT_FALSE(programs.empty());
}

}  // namespace
}  // namespace sb
