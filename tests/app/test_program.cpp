#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/test_engine.h"

namespace sb {
namespace {

/// Runs the built program with the arguments and returns its exit code.
int RunProgram(const std::string& args, const std::filesystem::path& dataFolder) {
    const std::string command = std::string(STRAINBREAKER_BINARY_DIR) + "/strainbreaker " + args +
                                " --data-dir '" + dataFolder.string() + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ProgramTest, ExitCodesTellSuccessFromBadInput) {
    testing::TempFolder folder;
    struct Case {
        const char* args;
        int exitCode;
    };
    const Case cases[] = {
        {"--headless --frames 120", 0},
        {"--headless --seconds 0.5 --seed 7", 0},
        {"--help", 0},
        {"--headless --frames many", 2},
        {"--no-such-option", 2},
        {"--headless --frames 5 --scene NoSuchScene", 2},
        {"--headless --frames 5 --scene ../assets/scenes/Demo", 2},
    };
    for (const Case& c : cases) EXPECT_EQ(RunProgram(c.args, folder.Path()), c.exitCode) << c.args;
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "strainbreaker.log"));
}

}  // namespace
}  // namespace sb
