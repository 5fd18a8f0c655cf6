#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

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

TEST(ProgramTest, ProfilePrintsEachPhaseThePhysicsStepAndThePathSearches) {
    testing::TempFolder folder;
    const auto out = folder.Path() / "out.txt";
    const std::string command = std::string(STRAINBREAKER_BINARY_DIR) +
                                "/strainbreaker --headless --autoplay --scene World1_1 --frames "
                                "300 --profile --seed 5 --data-dir '" +
                                (folder.Path() / "data").string() + "' >'" + out.string() +
                                "' 2>&1";
    std::system(command.c_str());
    std::ifstream in(out);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    for (const char* row :
         {"input", "fixed steps", "updates", "routines", "late updates", "drawing", "destruction",
          "whole frame", "Box2D step", "Box2D solve", "contact callbacks", "one search"})
        EXPECT_NE(text.find(row), std::string::npos) << row << " in:\n" << text;
}

// Values a body cannot be made with used to reach the physics library's assertion (exit 134):
// the scene is refused, naming the file, the object and the field.
TEST(ProgramTest, ASceneWithABodyBeyondSinglePrecisionIsRefused) {
    testing::TempFolder folder;
    folder.Write("assets/templates/.keep", "");
    folder.Write("assets/resources/.keep", "");
    folder.Write("assets/scenes/Far.json",
                 R"({"objects": [{"name": "Crate", "position": [1e308, 0], "components":
                     [{"type": "Rigidbody2D"}, {"type": "BoxCollider2D"}]}]})");
    folder.Write("assets/scenes/Sum.json",
                 R"({"objects": [{"name": "Parent", "position": [3e38, 0], "children":
                     [{"name": "Child", "position": [3e38, 0], "components":
                     [{"type": "Rigidbody2D"}, {"type": "BoxCollider2D"}]}]}]})");
    for (const char* scene : {"Far", "Sum"}) {
        const auto out = folder.Path() / "out.txt";
        const std::string command =
            "STRAINBREAKER_ASSETS='" + (folder.Path() / "assets").string() + "' " +
            STRAINBREAKER_BINARY_DIR + "/strainbreaker --headless --frames 3 --scene " + scene +
            " --data-dir '" + (folder.Path() / "data").string() + "' >'" + out.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << scene;
        EXPECT_EQ(WEXITSTATUS(status), 2) << scene;
        std::ifstream in(out);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        const std::string object = std::string(scene) == "Far" ? "'Crate'" : "'Parent/Child'";
        for (const std::string& mention :
             {std::string(scene) + ".json", object, std::string("position")})
            EXPECT_NE(text.find(mention), std::string::npos) << scene << ": " << text;
    }
}

/// Runs the built program headless with the arguments; returns its exit code and what it printed.
std::pair<int, std::string> RunAndRead(const std::string& args,
                                       const std::filesystem::path& folder) {
    const auto out = folder / "out.txt";
    const std::string command = std::string(STRAINBREAKER_BINARY_DIR) + "/strainbreaker " + args +
                                " --data-dir '" + (folder / "data").string() + "' >'" +
                                out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(out);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            std::string((std::istreambuf_iterator<char>(in)), {})};
}

// --press reaches a screen through the buttons (and keys) that lead to it; a path with no
// button is reported and the run goes on.
// The window back end and the video decoder are modules opened only when wanted: a headless
// run never maps SDL, nor FFmpeg, even through the story's opening video, whose pictures it
// replays from the clip's facts (the dynamic loader's own trace says which libraries it
// opened); a screenshot run opens both and still writes its picture.
TEST(ProgramTest, OnlyRunsThatDrawOrShowVideoLoadTheirLibraries) {
    testing::TempFolder folder;
    const auto picture = folder.Path() / "shot.png";
    struct Case {
        std::string args;
        bool loadsWindow;
        bool loadsVideo;
        int exitCode = 0;
    };
    const Case cases[] = {
        {"--headless --frames 3 --scene World1_1", false, false},  // the opening video
        {"--headless --frames 3 --scene World1_2", false, false},
        {"--frames 3 --scene World1_2", false, false},          // no display named: headless
        {"--headless --autoplay --frames 3", false, false, 1},  // stopped before a win
        {"--headless --autoplay --levels 1", false, false},     // the whole opening video
        {"--frames 3 --scene World1_1 --screenshot '" + picture.string() + "'", true, true},
    };
    for (const Case& c : cases) {
        const auto out = folder.Path() / "out.txt";
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY LD_DEBUG=libs " +
                                    std::string(STRAINBREAKER_BINARY_DIR) + "/strainbreaker " +
                                    c.args + " --seed 3 --data-dir '" +
                                    (folder.Path() / "data").string() + "' >'" + out.string() +
                                    "' 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.exitCode) << c.args;
        std::ifstream in(out);
        const std::string trace((std::istreambuf_iterator<char>(in)), {});
        const auto mapped = [&](const char* library) {
            return trace.find(library) != std::string::npos;
        };
        EXPECT_EQ(mapped("libsb_sdl.so"), c.loadsWindow) << c.args;
        EXPECT_EQ(mapped("libSDL2"), c.loadsWindow) << c.args;
        EXPECT_EQ(mapped("libavcodec"), c.loadsVideo) << c.args;
    }
    EXPECT_TRUE(std::filesystem::exists(picture));
}

TEST(ProgramTest, PressesTakeTheGameThroughItsButtons) {
    testing::TempFolder folder;
    const auto [code, out] = RunAndRead(
        "--headless --scene MainSelection --frames 100 --press Menu/Credits --press "
        "Credits/Nothing --press key:Escape",
        folder.Path());
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("no active object 'Credits/Nothing' in scene Credits"), std::string::npos)
        << out;
    // Escape is the credits' way back.
    EXPECT_NE(out.find("stopped after 100 frames, 1.67 s of game time, scene MainSelection"),
              std::string::npos)
        << out;

    // A wait holds the next press back: Escape is due at 3.5 s, after this run has stopped.
    const auto [waitCode, waitOut] = RunAndRead(
        "--headless --scene MainSelection --frames 150 --press Menu/Credits --press wait:2.5 "
        "--press key:Escape",
        folder.Path());
    EXPECT_EQ(waitCode, 0) << waitOut;
    EXPECT_NE(waitOut.find("stopped after 150 frames, 2.50 s of game time, scene Credits"),
              std::string::npos)
        << waitOut;
}

// The bot starts the new story on the difficulty it is given; the save file keeps it.
TEST(ProgramTest, AutoplayStartsTheStoryOnTheGivenDifficulty) {
    testing::TempFolder folder;
    const auto [code, out] =
        RunAndRead("--headless --autoplay --difficulty 0 --seed 3", folder.Path());
    EXPECT_EQ(code, 0) << out;
    const auto save = folder.Path() / "data" / "playerState.data";
    const auto dump = folder.Path() / "save.json";
    const std::string command = std::string(STRAINBREAKER_BINARY_DIR) + "/savetool dump '" +
                                save.string() + "' >'" + dump.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(dump);
    const auto record = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record["difficulty"], 0);
}

}  // namespace
}  // namespace sb
