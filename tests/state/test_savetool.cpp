/*
 * Runs the built savetool binary through the shell and checks its exit code, its two output
 * streams and the files it leaves. Put and PutSave write input files into the test's own folder
 * and give back quoted paths, which the tests join into a command line for Call. The tests encode
 * and decode saves with PlayerSaveStateCodec directly, so the tool is measured against the codec
 * as well as against its own output. The binary has to be built before the tests run.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "state/player_save_state_codec.h"

namespace sb {
namespace {

namespace fs = std::filesystem;

// What one run gave. exitCode is -1 when the shell did not exit normally, which matches neither of
// the codes the tests expect.
struct ToolRun {
    int exitCode;
    std::string out;
    std::string err;
};

class Savetool : public ::testing::Test {
  protected:
    void SetUp() override {
        tool_ = fs::path(STRAINBREAKER_BINARY_DIR) / "savetool";
        ASSERT_TRUE(fs::exists(tool_)) << "build the savetool target first";
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        dir_ = fs::temp_directory_path() / ("savetool_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The shell gets `arguments` as they stand, so paths in them must come already quoted. Both
    // streams go to files in dir_ that the next call overwrites, hence the copies in the result.
    ToolRun Call(const std::string& arguments) const {
        const std::string command = "'" + tool_.string() + "' " + arguments + " >'" +
                                    (dir_ / "out").string() + "' 2>'" + (dir_ / "err").string() +
                                    "'";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read(dir_ / "out"),
                Read(dir_ / "err")};
    }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string Put(const std::string& name, const std::string& contents) const {
        // The unnamed stream closes at the end of this statement, so the contents are written out
        // before the tool starts.
        std::ofstream(dir_ / name, std::ios::binary) << contents;
        return "'" + (dir_ / name).string() + "'";
    }
    std::string PutSave(const std::string& name, const PlayerSaveState& s) const {
        const auto bytes = PlayerSaveStateCodec::Encode(s);
        return Put(name, std::string(bytes.begin(), bytes.end()));
    }

    fs::path tool_;
    fs::path dir_;
};

TEST_F(Savetool, DumpPrintsTheFieldsAndWriteReadsThemBack) {
    PlayerSaveState s;
    s.InitPlayerStats();
    // A missing weapon has to come out as null and still be missing after the way back.
    s.shotgun.reset();
    s.rifle->level = 2;
    s.currentLevel = "World1_3";
    s.lastSelectedWeapon = WeaponType::Rifle;
    s.health = 37.25f;
    const ToolRun dump = Call("dump " + PutSave("a.data", s));
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    // ordered_json keeps the order of the dumped text. Plain json sorts its keys, and the check of
    // the first key would then tell nothing about the dump.
    const auto json = nlohmann::ordered_json::parse(dump.out);
    ASSERT_EQ(json.size(), 22u);
    EXPECT_EQ(json.begin().key(), "pistol");
    EXPECT_EQ(json["rifle"]["level"], 2);
    EXPECT_EQ(json["rifle"]["rateOfFire"].dump(), "0.2");  // shortest form, not 0.200000003
    EXPECT_EQ(json["rifle"]["weaponType"], 2);
    EXPECT_TRUE(json["shotgun"].is_null());
    EXPECT_EQ(json["lastSelectedWeapon"], 2);
    EXPECT_EQ(json["currentLevel"], "World1_3");

    const std::string json_file = Put("a.json", dump.out);
    const ToolRun write = Call("write " + json_file + " '" + (dir_ / "b.data").string() + "'");
    ASSERT_EQ(write.exitCode, 0) << write.err;
    const std::string bytes = Read(dir_ / "b.data");
    // Comparing whole records also covers the fields that the checks above do not name.
    EXPECT_EQ(PlayerSaveStateCodec::Decode(std::vector<uint8_t>(bytes.begin(), bytes.end())), s);
}

TEST_F(Savetool, BadInputGivesOneLineAndExitCode1) {
    auto damaged = PlayerSaveStateCodec::Encode(PlayerSaveState{});
    damaged.resize(200);
    const std::string damagedFile =
        Put("damaged.data", std::string(damaged.begin(), damaged.end()));
    const std::string out = " '" + (dir_ / "out.data").string() + "'";
    // Each `expected` is a part of the message on stderr. Two numbers sit just past a limit:
    // 4294967296 is 2^32, and 3.4028236e+38 lies beyond the halfway point above the largest float,
    // so it would round to infinity. /dev/zero has no end, so the tool must refuse it before
    // trying to read it whole.
    const struct {
        std::string arguments;
        const char* expected;
    } cases[] = {
        {"", "usage"},
        {"frobnicate x", "usage"},
        {"dump", "usage"},
        {"dump '" + (dir_ / "absent.data").string() + "'", "cannot be read"},
        {"dump " + damagedFile, "byte "},
        {"write " + Put("bad.json", "{") + out, "not valid JSON"},
        {"write " + Put("typo.json", R"({"helth": 5})") + out, "unknown field \"helth\""},
        {"write " + Put("kind.json", R"({"pistol": {"level": "3"}})") + out,
         "\"pistol.level\" must be an integer"},
        {"write " + Put("range.json", R"({"difficulty": 4294967296})") + out,
         "out of the 32-bit range"},
        {"write " + Put("ok.json", "{}") + " '" + (dir_ / "no/such/dir/x.data").string() + "'",
         "No such file or directory"},
        {"write " + Put("ok2.json", "{}") + " '" + dir_.string() + "'", "Is a directory"},
        {"write " + Put("huge.json", R"({"health": 3.4028236e+38})") + out,
         "beyond single precision"},
        {"dump '" + dir_.string() + "'", "is a folder"},
        {"dump /dev/zero", "not a regular file"},
        {"dump " + Put("big.data", std::string(3 << 20, 'x')), "more than"},
    };
    for (const auto& c : cases) {
        const ToolRun run = Call(c.arguments);
        EXPECT_EQ(run.exitCode, 1) << c.arguments;
        EXPECT_NE(run.err.find(c.expected), std::string::npos)
            << c.arguments << " gave: " << run.err;
        // The first newline must also be the last character. Empty output would pass here, since
        // both sides become npos, but the search above has already failed it.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    }
}

TEST_F(Savetool, WriteTakesEveryNumberThatRoundsToAFiniteFloatAndWarnsOfAnUnplayableDifficulty) {
    const std::string save = " '" + (dir_ / "s.data").string() + "'";
    // 3.4028235e+38 is slightly above the largest float, about 3.40282347e+38, but rounds to it,
    // so it must be accepted.
    const ToolRun write =
        Call("write " + Put("edge.json", R"({"health": 3.4028235e+38, "difficulty": 7})") + save);
    ASSERT_EQ(write.exitCode, 0) << write.err;
    // The warning goes to stderr while the exit code stays 0.
    EXPECT_NE(write.err.find("warning: \"difficulty\" 7 is outside 0 to 3"), std::string::npos)
        << write.err;
    const ToolRun dump = Call("dump" + save);
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    const auto json = nlohmann::json::parse(dump.out);
    EXPECT_EQ(json["health"].get<float>(), std::numeric_limits<float>::max());
    EXPECT_EQ(json["difficulty"], 7) << "written as given";
}

// Written as the game writes: a new file renamed over the old, so that a kill or a full disk
// midway leaves the old save whole rather than a cut-short one.
TEST_F(Savetool, WriteReplacesTheSaveWholeAndLeavesNothingBehind) {
    PlayerSaveState old;
    old.InitPlayerStats();
    const std::string save = PutSave("s.data", old);
    // The inode number tells the two ways of writing apart: a renamed new file brings its own, a
    // file rewritten in place keeps the old one.
    struct stat first {};
    ::stat((dir_ / "s.data").c_str(), &first);
    const ToolRun write = Call("write " + Put("new.json", R"({"health": 12.5})") + " " + save);
    ASSERT_EQ(write.exitCode, 0) << write.err;
    struct stat second {};
    ::stat((dir_ / "s.data").c_str(), &second);
    EXPECT_NE(first.st_ino, second.st_ino) << "written in place";
    EXPECT_EQ(Call("dump " + save).exitCode, 0);
    for (const auto& entry : fs::directory_iterator(dir_)) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }
}

}  // namespace
}  // namespace sb
