#include <gtest/gtest.h>

#include <variant>

#include "app/command_line.h"

namespace sb {
namespace {

TEST(CommandLineTest, ReadsEveryOption) {
    const auto parsed =
        ParseCommandLine({"--headless", "--scene", "World1_2", "--frames=120", "--seconds", "2.5",
                          "--seed", "42", "--data-dir", "/tmp/sb", "--debug-build"});
    ASSERT_TRUE(std::holds_alternative<Options>(parsed));
    const Options& o = std::get<Options>(parsed);
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.debugBuild);
    EXPECT_EQ(o.scene, "World1_2");
    EXPECT_EQ(o.frames, 120);
    EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.dataFolder, std::filesystem::path("/tmp/sb"));
}

TEST(CommandLineTest, BadInputGivesOneLineReasons) {
    struct Case {
        std::vector<std::string> args;
        const char* mention;
    };
    const Case cases[] = {
        {{"--fly"}, "unknown option '--fly'"}, {{"--frames"}, "--frames needs a value"},
        {{"--frames", "0"}, "at least 1"},     {{"--frames", "12x"}, "'12x'"},
        {{"--seconds", "-1"}, "positive"},     {{"--seconds", "nan"}, "positive"},
        {{"--seed", "-3"}, "--seed"},          {{"--headless=yes"}, "takes no value"},
        {{"--scene="}, "scene name"},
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
