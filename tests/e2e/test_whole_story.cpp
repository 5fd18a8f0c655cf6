// The game program itself, started headless with the autoplay bot at the main menu, plays the
// whole story on each difficulty; what a finished story leaves is read back through savetool
// and the preference file. A story left after a few levels is continued, and resumed from its
// checkpoint, through the lobby's buttons.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "state/game_names.h"
#include "support/story_levels.h"
#include "support/test_engine.h"

namespace sb {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

struct GameRun {
    int exitCode = -1;
    std::vector<std::string> lines;
};

/// Runs the program on a data folder, capped by wall-clock time so that a bot that is stuck
/// fails the test instead of holding CI.
GameRun RunGame(const std::string& args, const fs::path& data) {
    const fs::path out = data / "out.txt";
    const std::string command = "timeout 600 " + std::string(STRAINBREAKER_BINARY_DIR) +
                                "/strainbreaker --headless " + args + " --data-dir '" +
                                data.string() + "' >'" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    GameRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) run.lines.push_back(line);
    return run;
}

std::string Text(const GameRun& run) {
    std::string text;
    for (const std::string& line : run.lines) text += line + "\n";
    return text;
}

/// The levels the bot reported won, in order; a level won again after a death on the way out
/// (a spit still in the air) counts once.
std::vector<std::string> LevelsWon(const GameRun& run) {
    std::vector<std::string> won;
    const std::string prefix = "autoplay: ";
    for (const std::string& line : run.lines) {
        if (line.rfind(prefix, 0) != 0 || line.find(" won in ") == std::string::npos) continue;
        std::string level =
            line.substr(prefix.size(), line.find(' ', prefix.size()) - prefix.size());
        if (won.empty() || won.back() != level) won.push_back(level);
    }
    return won;
}

/// The scene named on the program's closing line.
std::string LastScene(const GameRun& run) {
    const std::string marker = ", scene ";
    for (auto line = run.lines.rbegin(); line != run.lines.rend(); ++line) {
        const auto at = line->rfind(marker);
        if (line->rfind("strainbreaker: stopped", 0) == 0 && at != std::string::npos)
            return line->substr(at + marker.size());
    }
    return {};
}

json DumpSave(const fs::path& data) {
    const fs::path out = data / "dump.json";
    const std::string command = std::string(STRAINBREAKER_BINARY_DIR) + "/savetool dump '" +
                                (data / "playerState.data").string() + "' >'" + out.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(out);
    return json::parse(in, nullptr, false);
}

/// A stored whole number from the preference file, or -1 when it has none.
int Preference(const fs::path& data, const std::string& key) {
    std::ifstream in(data / "prefs.json");
    const json prefs = json::parse(in, nullptr, false);
    if (!prefs.is_object() || !prefs.contains(key)) return -1;
    return prefs[key].value("value", -1);
}

/// The levels whose scene places the template, in story order.
std::vector<std::string> LevelsWith(const std::string& templateName) {
    std::vector<std::string> with;
    for (const std::string& level : testing::StoryLevels()) {
        std::ifstream in(fs::path(STRAINBREAKER_SOURCE_DIR) / "assets" / "scenes" /
                         (level + ".json"));
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        if (text.find("\"template\": \"" + templateName + "\"") != std::string::npos)
            with.push_back(level);
    }
    return with;
}

bool IsLobby(const std::string& scene) {
    return scene == names::kStoryLobbyScene || scene == names::kLevelLoaderFallbackScene;
}

/// One seed per difficulty; odd and even seeds take the tutorial's two answers.
struct StoryCase {
    int difficulty;
    int seed;
};

class WholeStory : public ::testing::TestWithParam<StoryCase> {};

TEST_P(WholeStory, BotFinishesTheWorldFromTheMainMenuAndTheSaveHoldsAFinishedStory) {
    const StoryCase c = GetParam();
    testing::TempFolder folder;
    const GameRun run = RunGame("--autoplay --difficulty " + std::to_string(c.difficulty) +
                                    " --seed " + std::to_string(c.seed) + " --seconds 20000",
                                folder.Path());
    ASSERT_EQ(run.exitCode, 0) << Text(run);
    // A whole story runs clean, to the lobby after the last level too: no error, and no
    // warning but the video's running time.
    for (const std::string& line : run.lines) {
        const bool warning =
            line.rfind("[warning] ", 0) == 0 && line.rfind("[warning] Video Time: ", 0) != 0;
        if (warning || line.rfind("[error] ", 0) == 0) ADD_FAILURE() << line;
    }
    const std::vector<std::string> levels = testing::StoryLevels();
    EXPECT_EQ(LevelsWon(run), levels) << Text(run);
    EXPECT_TRUE(IsLobby(LastScene(run))) << Text(run);

    EXPECT_EQ(Preference(folder.Path(), "World1"), static_cast<int>(levels.size()));
    const json save = DumpSave(folder.Path());
    ASSERT_TRUE(save.is_object());
    EXPECT_EQ(save["difficulty"], c.difficulty);
    EXPECT_EQ(save["currentLevel"], levels.back());
    for (const char* unlocked :
         {"unlockedPistol", "unlockedShotgun", "unlockedRIfle", "unlockedFlamethrower"})
        EXPECT_EQ(save[unlocked], true) << unlocked;

    // The bot passes every checkpoint, so the save names the story's last one.
    const std::vector<std::string> checkpoints = LevelsWith("Checkpoint");
    ASSERT_FALSE(checkpoints.empty());
    EXPECT_EQ(save["currentCheckpoint"], checkpoints.back());

    // Every bench was used: the world's bench key names the last bench level, and the
    // firearms carry the levels the benches granted.
    const std::vector<std::string> benches = LevelsWith("UpgradeBench");
    if (!benches.empty()) {
        const std::string& lastBench = benches.back();
        EXPECT_EQ(Preference(folder.Path(), "World1_UpgradeBench"),
                  std::stoi(lastBench.substr(lastBench.find('_') + 1)));
        int granted = 0;
        for (const char* firearm : {"pistol", "shotgun", "rifle"})
            granted += save[firearm].value("level", 0);
        EXPECT_EQ(granted, static_cast<int>(benches.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryDifficulty, WholeStory,
                         ::testing::Values(StoryCase{0, 11}, StoryCase{1, 12}, StoryCase{2, 13},
                                           StoryCase{3, 14}),
                         [](const ::testing::TestParamInfo<StoryCase>& param) {
                             return "Difficulty" + std::to_string(param.param.difficulty);
                         });

/// A story left in its third level just after the win (the bot stops there), on a difficulty
/// the lobby must keep.
class StoryLeftMidway : public ::testing::Test {
  protected:
    void SetUp() override {
        const GameRun first =
            RunGame("--autoplay --difficulty 2 --seed 5 --levels 3", folder_.Path());
        ASSERT_EQ(first.exitCode, 0) << Text(first);
        ASSERT_EQ(LevelsWon(first).size(), 3u) << Text(first);
        left_ = DumpSave(folder_.Path());
        ASSERT_TRUE(left_.is_object());
        ASSERT_EQ(left_["currentLevel"], "World1_3");
    }
    testing::TempFolder folder_;
    json left_;
};

TEST_F(StoryLeftMidway, ContinueGoesOnFromTheLevelReachedOnTheSameDifficulty) {
    const GameRun next = RunGame("--autoplay --seed 6 --levels 2", folder_.Path());
    ASSERT_EQ(next.exitCode, 0) << Text(next);
    EXPECT_EQ(LevelsWon(next), (std::vector<std::string>{"World1_3", "World1_4"})) << Text(next);
    const json save = DumpSave(folder_.Path());
    EXPECT_EQ(save["difficulty"], 2);
    EXPECT_EQ(save["currentLevel"], "World1_4");
    EXPECT_EQ(Preference(folder_.Path(), "World1"), 4);
}

TEST_F(StoryLeftMidway, TheLobbysCheckpointButtonResumesAtTheLastCheckpoint) {
    const std::string checkpoint = left_["currentCheckpoint"];
    ASSERT_NE(checkpoint, left_["currentLevel"]);
    const GameRun resumed = RunGame(
        "--scene MainSelection --seconds 6 --press Menu/Story --press "
        "StoryLobby/Panel/Buttons/Checkpoint --press StoryLobby/Alert/Continue",
        folder_.Path());
    ASSERT_EQ(resumed.exitCode, 0) << Text(resumed);
    EXPECT_EQ(LastScene(resumed), checkpoint) << Text(resumed);
    // The respawn was taken, and the story goes on from the checkpoint's level.
    const json save = DumpSave(folder_.Path());
    EXPECT_EQ(save["currentLevel"], checkpoint);
    EXPECT_EQ(save["isRespawn"], false);
    EXPECT_EQ(save["difficulty"], 2);
}

}  // namespace
}  // namespace sb
