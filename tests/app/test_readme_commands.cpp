#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace sb {
namespace {

std::string ReadSourceFile(const std::string& name) {
    std::ifstream in(std::filesystem::path(STRAINBREAKER_SOURCE_DIR) / name);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A fresh clone has only what ./play made: every program the README runs must come from its
// build folder, and ./play must build it.
TEST(ReadmeCommandsTest, EveryProgramTheReadmeRunsIsBuiltByPlay) {
    const std::string readme = ReadSourceFile("README.md");
    const std::string play = ReadSourceFile("play");
    const std::regex program(R"(build/([A-Za-z0-9_-]+)/([A-Za-z0-9_]+))");
    int found = 0;
    for (std::sregex_iterator it(readme.begin(), readme.end(), program), end; it != end; ++it) {
        ++found;
        const std::string folder = (*it)[1], name = (*it)[2];
        EXPECT_EQ(folder, "release") << it->str() << ": ./play builds in build/release";
        EXPECT_TRUE(std::regex_search(play, std::regex("--target[^\n]*\\b" + name + "\\b")))
            << name << " is not built by ./play";
    }
    EXPECT_GT(found, 0);
}

}  // namespace
}  // namespace sb
