/*
 * Checks both outcomes of ParseCommandLine, which returns a variant: a full set of good arguments
 * must give Options holding their values, and each bad set a CommandLineError with a one-line
 * reason.
 */
#include <gtest/gtest.h>

#include <variant>

#include "app/command_line.h"

namespace sb {
namespace {

TEST(CommandLineTest, ReadsEveryOption) {
    // Values come both as the next argument and joined with "=", so both spellings are covered.
    const auto parsed =
        ParseCommandLine({"--headless", "--scene", "World1_2", "--frames=120", "--seconds", "2.5",
                          "--seed", "42", "--data-dir", "/tmp/sb", "--debug-build", "--autoplay",
                          "--difficulty", "3", "--press", "Menu/Credits", "--press=Credits/Back"});
    // A fatal check, because std::get throws when the variant holds the other type.
    ASSERT_TRUE(std::holds_alternative<Options>(parsed));
    const Options& o = std::get<Options>(parsed);
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.debugBuild);
    EXPECT_EQ(o.scene, "World1_2");
    EXPECT_EQ(o.frames, 120);
    EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.dataFolder, std::filesystem::path("/tmp/sb"));
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.difficulty, 3);
    // A repeated --press adds to the list, in the order given.
    EXPECT_EQ(o.presses, (std::vector<std::string>{"Menu/Credits", "Credits/Back"}));
}

TEST(CommandLineTest, BadInputGivesOneLineReasons) {
    struct Case {
        std::vector<std::string> args;
        // A fragment the reason must contain, so the rest of the wording may change.
        const char* mention;
    };
    // Each row needs at least one argument, since args[0] labels a failure. In {"--difficulty",
    // "2"} the value is in range, so only the absent --autoplay can be the complaint.
    const Case cases[] = {
        {{"--fly"}, "unknown option '--fly'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "0"}, "at least 1"},
        {{"--frames", "12x"}, "'12x'"},
        {{"--seconds", "-1"}, "positive"},
        {{"--seconds", "nan"}, "positive"},
        {{"--seed", "-3"}, "--seed"},
        {{"--headless=yes"}, "takes no value"},
        {{"--scene="}, "scene name"},
        {{"--autoplay", "--difficulty", "4"}, "0 to 3"},
        {{"--autoplay", "--difficulty", "-1"}, "0 to 3"},
        {{"--difficulty", "2"}, "goes with --autoplay"},
        {{"--press", ""}, "path of a button"},
        {{"--press", "wait:soon"}, "'wait:soon'"},
        {{"--press", "wait:-2"}, "number of seconds"},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseCommandLine(c.args);
        ASSERT_TRUE(std::holds_alternative<CommandLineError>(parsed)) << c.args[0];
        const std::string& reason = std::get<CommandLineError>(parsed).reason;
        EXPECT_NE(reason.find(c.mention), std::string::npos) << reason;
        EXPECT_EQ(reason.find('\n'), std::string::npos);
    }
}

}  // namespace
}  // namespace sb
