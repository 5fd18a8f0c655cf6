/*
 * Checks how save records travel to and from a file and a preference store, using the codec to
 * build the expected bytes. Each test has a temporary folder of its own and a captured log. The
 * two routes fail differently: with files, trouble is logged, unreadable bytes are moved aside and
 * a fresh record is returned, while the preference store route throws to its caller. The save
 * counter is static, so tests compare it before and after instead of expecting a fixed value.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/preference_store.h"
#include "platform/nrbf/base64.h"
#include "platform/nrbf/nrbf_error.h"
#include "state/data_service.h"
#include "state/player_save_state_codec.h"
#include "support/test_engine.h"

namespace sb {
namespace {

namespace fs = std::filesystem;

constexpr const char* kName = "playerState.data";

class DataServiceTest : public ::testing::Test {
  protected:
    fs::path Folder() const { return temp_.Path(); }
    fs::path File() const { return Folder() / kName; }
    // A missing file gives an empty vector, because a stream that failed to open yields no
    // characters.
    std::vector<uint8_t> FileBytes() const {
        std::ifstream in(File(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Opening for output truncates, so the old content is replaced whole. The stream is a
    // temporary that closes at the end of the statement, which makes the bytes readable for the
    // next call.
    void PutFile(const std::vector<uint8_t>& bytes) const {
        std::ofstream(File(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // Differs from a constructed record in several fields, so a load that fell back to a fresh
    // record cannot pass for one that worked.
    static PlayerSaveState Progress() {
        PlayerSaveState s;
        s.InitPlayerStats();
        s.currentLevel = "World1_8";
        s.totalRifleAmmo = 77;
        return s;
    }

    testing::TempFolder temp_;
    LogCapture log_;
};

TEST_F(DataServiceTest, FirstLoadWritesAConstructedRecordAndReturnsAnother) {
    const uint64_t saves = DataService::SaveCount();
    const auto loaded = DataService::LoadData(Folder(), kName);
    EXPECT_EQ(loaded, PlayerSaveState{});
    EXPECT_EQ(DataService::SaveCount(), saves + 1);
    EXPECT_EQ(PlayerSaveStateCodec::Decode(FileBytes()), PlayerSaveState{});
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(DataServiceTest, SaveReplacesTheWholeFileAndLoadsBack) {
    PlayerSaveState longer = Progress();
    // Makes the first save far longer than the second. If the second were written over it in
    // place, the tail of the first would remain and the byte comparison would fail.
    longer.previousLevel = std::string(2000, 'p');
    DataService::SaveData(Folder(), longer, kName);
    std::ofstream(File().string() + ".tmp") << "left by an earlier crash";
    DataService::SaveData(Folder(), Progress(), kName);
    EXPECT_EQ(FileBytes(), PlayerSaveStateCodec::Encode(Progress()));
    EXPECT_EQ(DataService::LoadData(Folder(), kName), Progress());
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 2)
        << "only the save and the file left by the crash";
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(DataServiceTest, LoadIgnoresBytesLeftAfterTheMessageEnd) {
    std::vector<uint8_t> bytes = PlayerSaveStateCodec::Encode(Progress());
    bytes.insert(bytes.end(), 300, 0x5A);  // a shorter save written in place over a longer one
    PutFile(bytes);
    EXPECT_EQ(DataService::LoadData(Folder(), kName), Progress());
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(DataServiceTest, UnreadableFilesGiveAConstructedRecordAndOneErrorAndAreKeptAside) {
    std::vector<uint8_t> random(700);
    // A fixed pattern, beginning 7, 158, 53, gives the same unreadable bytes on each run.
    for (size_t i = 0; i < random.size(); ++i) random[i] = static_cast<uint8_t>(i * 151 + 7);
    std::vector<uint8_t> truncated = PlayerSaveStateCodec::Encode(Progress());
    truncated.resize(truncated.size() - 40);
    // Each damaged file is kept whole before the first save could replace it; older copies
    // are not overwritten.
    const char* const asides[] = {".damaged", ".damaged.2", ".damaged.3"};
    int n = 0;
    // The third entry is a file of length zero. It counts as damaged, unlike a file that does not
    // exist, which is created without an error.
    for (const auto& bytes : {random, truncated, std::vector<uint8_t>{}}) {
        PutFile(bytes);
        log_.Clear();
        const uint64_t saves = DataService::SaveCount();
        fs::path aside;
        EXPECT_EQ(DataService::LoadData(Folder(), kName, &aside), PlayerSaveState{});
        EXPECT_EQ(log_.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log_.Contains(LogLevel::Error, "byte ")) << log_.Lines().back().text;
        EXPECT_EQ(aside, File().string() + asides[n++]);
        EXPECT_TRUE(log_.Contains(LogLevel::Error, aside.string()));
        std::ifstream kept(aside, std::ios::binary);
        EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(kept), {}), bytes);
        // The damaged file was moved, not copied, and loading wrote no replacement. The next save
        // is what creates the file again.
        EXPECT_FALSE(fs::exists(File()));
        EXPECT_EQ(DataService::SaveCount(), saves);
    }
}

TEST_F(DataServiceTest, ANullGraphLoadsAsNothing) {
    PutFile(PlayerSaveStateCodec::EncodeNull());
    // A stored null is readable, so it is neither an error nor a fresh record. Callers have to
    // handle the empty result themselves.
    EXPECT_EQ(DataService::LoadData(Folder(), kName), std::nullopt);
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(DataServiceTest, AFailedSaveIsLoggedAndKeepsThePreviousFile) {
    // A name so long that no temporary name fits beside it makes the write fail.
    const std::string name(250, 'p');
    const auto bytes = PlayerSaveStateCodec::Encode(Progress());
    std::ofstream(Folder() / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    EXPECT_NO_THROW(DataService::SaveData(Folder(), PlayerSaveState{}, name));
    EXPECT_EQ(log_.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "File name too long"));
    // The old record survives because a save goes to a temporary file first and touches the real
    // name only once that has worked.
    EXPECT_EQ(DataService::LoadData(Folder(), name), Progress());
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 1)
        << "no temporary file is left behind";
    // A data folder that cannot be made: logged, not thrown.
    std::ofstream(Folder() / "plain_file") << "x";
    EXPECT_NO_THROW(DataService::SaveData(Folder() / "plain_file", Progress(), kName));
    // Loading from an unusable folder still hands back a fresh record, so the caller can go on
    // without a save.
    EXPECT_EQ(DataService::LoadData(Folder() / "plain_file", kName), PlayerSaveState{});
    EXPECT_GE(log_.Count(LogLevel::Error), 2);
}

// Two games on one data folder each write through a temporary file of their own.
TEST_F(DataServiceTest, AnotherWritersTemporaryFileIsNoObstacle) {
    // A directory cannot be opened for writing as a file, so a writer that relied on this one
    // fixed temporary name would fail here.
    fs::create_directory(File().string() + ".tmp");
    std::ofstream(File().string() + ".tmp.1-1") << "another game's half-written save";
    DataService::SaveData(Folder(), Progress(), kName);
    // The streamed text is evaluated only when the check fails, so back() is not called on an
    // empty log.
    EXPECT_EQ(log_.Count(LogLevel::Error), 0) << log_.Lines().back().text;
    EXPECT_EQ(DataService::LoadData(Folder(), kName), Progress());
}

// A data folder that cannot be written (here a file named as the folder) is said once, with
// its path, not at every save; saving again is told, and so is a new failure.
TEST_F(DataServiceTest, AFolderThatCannotBeWrittenIsToldOncePerReason) {
    const fs::path blocked = Folder() / "data";
    std::ofstream(blocked) << "a file, not a folder";
    for (int i = 0; i < 5; ++i) DataService::SaveData(blocked, Progress(), kName);
    EXPECT_EQ(log_.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log_.Contains(LogLevel::Error, blocked.string()));

    fs::remove(blocked);
    // The first save that works after a failure creates the folder again and logs one ordinary
    // line.
    DataService::SaveData(blocked, Progress(), kName);
    EXPECT_EQ(DataService::LoadData(blocked, kName), Progress());
    EXPECT_EQ(log_.Count(LogLevel::Log), 1) << "saving works again";
    fs::remove_all(blocked);
    std::ofstream(blocked) << "blocked again";
    // The success in between ended the earlier failure, so the same reason is reported anew and
    // the count goes from 1 to 2.
    DataService::SaveData(blocked, Progress(), kName);
    EXPECT_EQ(log_.Count(LogLevel::Error), 2);
}

TEST_F(DataServiceTest, PreferenceStorePairUsesBase64AndLetsFailuresThrough) {
    PreferenceStore prefs(Folder() / "prefs.json");
    EXPECT_EQ(DataService::LoadFromPreferenceStore(prefs, "slot"), std::nullopt);
    const std::string nullGraph = Base64::Encode(PlayerSaveStateCodec::EncodeNull());
    // Loading a key that is absent stores an encoded null under it, and later loads read that back
    // as nothing without changing it.
    EXPECT_EQ(prefs.GetString("slot"), nullGraph);
    EXPECT_EQ(DataService::LoadFromPreferenceStore(prefs, "slot"), std::nullopt);
    EXPECT_EQ(prefs.GetString("slot"), nullGraph);

    const PlayerSaveState progress = Progress();
    DataService::SaveToPreferenceStore(prefs, "slot", &progress);
    EXPECT_EQ(DataService::LoadFromPreferenceStore(prefs, "slot"), progress);

    prefs.SetString("slot", "not base64!");
    EXPECT_THROW(DataService::LoadFromPreferenceStore(prefs, "slot"), std::runtime_error);
    // This text is valid Base64, so decoding gets past the first stage and the failure comes from
    // the record reader, with its own exception type.
    prefs.SetString("slot", Base64::Encode(std::vector<uint8_t>{0, 1, 2}));
    EXPECT_THROW(DataService::LoadFromPreferenceStore(prefs, "slot"), nrbf::NrbfError);
}

}  // namespace
}  // namespace sb
