/*
 * Checks how the data and assets folders are chosen from a command-line value and environment
 * variables, and how a folder is created on disk. The environment is passed in as a lookup that
 * LookupIn builds over a small map, so the variables set on the machine do not affect the results.
 * Warnings and errors are part of what is tested, and LogCapture counts them.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/core/assets_folder.h"
#include "platform/core/data_folder.h"
#include "platform/core/log.h"
#include "support/test_engine.h"

namespace sb {
namespace {

using Environment = std::map<std::string, std::string>;

// The map is copied into the lambda, so the lookup stays valid after a temporary map is gone. A
// missing name gives nullopt and a name mapped to "" gives an empty string, which lets the cases
// tell unset from empty.
EnvironmentLookup LookupIn(const Environment& environment) {
    return [environment](const char* name) -> std::optional<std::string> {
        const auto found = environment.find(name);
        if (found == environment.end()) return std::nullopt;
        return found->second;
    };
}

TEST(DataFolderTest, FirstSourceThatIsSetWins) {
    struct Case {
        std::optional<std::filesystem::path> commandLine;
        Environment environment;
        std::filesystem::path expected;
    };
    const Environment all = {
        {"STRAINBREAKER_DATA", "/env/data"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}};
    // The first four rows take away the winning source one at a time. XDG_DATA_HOME and HOME get a
    // suffix ("/xdg" becomes "/xdg/strainbreaker"), while the command line and STRAINBREAKER_DATA
    // are used as given, even when relative, as in the last row.
    const Case cases[] = {
        {"/cli/data", all, "/cli/data"},
        {std::nullopt, all, "/env/data"},
        {std::nullopt, {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}}, "/xdg/strainbreaker"},
        {std::nullopt, {{"HOME", "/home/p"}}, "/home/p/.local/share/strainbreaker"},
        // Empty values count as unset; a relative XDG_DATA_HOME is not valid.
        {std::nullopt,
         {{"STRAINBREAKER_DATA", ""}, {"XDG_DATA_HOME", ""}, {"HOME", "/home/p"}},
         "/home/p/.local/share/strainbreaker"},
        {std::nullopt,
         {{"XDG_DATA_HOME", "relative"}, {"HOME", "/home/p"}},
         "/home/p/.local/share/strainbreaker"},
        {"relative/dir", all, "relative/dir"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ResolveDataFolder(c.commandLine, LookupIn(c.environment)), c.expected)
            << c.expected;
    }
}

TEST(DataFolderTest, EmptyCommandLineOrNoHomeFallsBackWithAWarning) {
    LogCapture log;
    EXPECT_EQ(ResolveDataFolder(std::filesystem::path(), LookupIn({{"HOME", "/home/p"}})),
              "/home/p/.local/share/strainbreaker");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    const auto fallback = ResolveDataFolder(std::nullopt, LookupIn({}));
    EXPECT_FALSE(fallback.empty());
    // The capture counts from its creation, so 2 means one warning from each of the two calls.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

TEST(DataFolderTest, EnsureFolderCreatesParentsAndReportsWhatItCannot) {
    testing::TempFolder folder;
    LogCapture log;
    const auto nested = folder.Path() / "a" / "b" / "c";
    EXPECT_TRUE(EnsureFolder(nested));
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    EXPECT_TRUE(EnsureFolder(nested));  // already there
    EXPECT_EQ(log.Lines().size(), 0u);

    // A plain file blocks both its own path and any path below it. Each failed call logs one
    // error, and the message must name the folder that was asked for.
    const auto file = folder.Write("plain", "x");
    EXPECT_FALSE(EnsureFolder(file));
    EXPECT_FALSE(EnsureFolder(file / "below"));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, (file / "below").string()));
}

TEST(AssetsFolderTest, EnvironmentElseTheBuildTimeFolder) {
    EXPECT_EQ(DefaultAssetsFolder(LookupIn({{"STRAINBREAKER_ASSETS", "/elsewhere"}})),
              "/elsewhere");
    const std::filesystem::path built = std::filesystem::path(STRAINBREAKER_SOURCE_DIR) / "assets";
    EXPECT_EQ(DefaultAssetsFolder(LookupIn({})), built);
    EXPECT_EQ(DefaultAssetsFolder(LookupIn({{"STRAINBREAKER_ASSETS", ""}})), built);
}

}  // namespace
}  // namespace sb
