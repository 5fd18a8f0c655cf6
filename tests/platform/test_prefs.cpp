/*
 * Tests saved preferences at two levels. A PreferenceStore by itself writes each change to its
 * JSON file at once, and a second store opened on the same path shows what reached the disk. The
 * engine's store instead gathers a frame's changes into one write at the frame's end, or writes
 * them as the engine is destroyed. A damaged file is moved aside and logged, and the store starts
 * empty. The last test kills a running engine again and again and checks that the file left behind
 * is whole.
 */
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/frame_end_writer.h"
#include "platform/core/log.h"
#include "platform/core/preference_store.h"
#include "support/kill_at_random.h"
#include "support/test_engine.h"

namespace sb {
namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not a failure.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// The log capture exists before a test opens its store, so anything reported while loading is seen
// as well.
class PreferenceStoreTest : public ::testing::Test {
  protected:
    std::filesystem::path File() const { return folder.Path() / "preferences.json"; }
    testing::TempFolder folder;
    LogCapture log;
};

TEST_F(PreferenceStoreTest, ValuesSurviveReopeningExactly) {
    // Hard cases for a text format: 0.1 and 1/3 have no exact binary form, and JSON has no number
    // for infinity or NaN, so those come back only if the store writes them in a form of its own.
    const float floats[] = {0.1f,
                            -0.0f,
                            1.0f / 3.0f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    // Mixes characters that JSON must escape (quote, backslash, line break, control character)
    // with a two-byte UTF-8 letter.
    const std::string text = "quote \" slash \\ line\nbreak \xC3\xA9 and \x01";
    {
        // Gone at the end of the block, so the reopened store can have its values only from the
        // file.
        PreferenceStore store(File());
        for (size_t i = 0; i < std::size(floats); ++i)
            store.SetFloat('f' + std::to_string(i), floats[i]);
        store.SetInt("min", INT_MIN);
        store.SetInt("max", INT_MAX);
        store.SetString("text", text);
        store.SetString("", "empty key");
    }
    PreferenceStore reopened(File());
    for (size_t i = 0; i < std::size(floats); ++i) {
        // Bits are compared because NaN is unequal to itself and -0.0 equals 0.0: plain equality
        // would fail on the first and miss a lost sign on the second.
        EXPECT_EQ(std::bit_cast<uint32_t>(reopened.GetFloat('f' + std::to_string(i))),
                  std::bit_cast<uint32_t>(floats[i]))
            << i;
    }
    EXPECT_EQ(reopened.GetInt("min"), INT_MIN);
    EXPECT_EQ(reopened.GetInt("max"), INT_MAX);
    EXPECT_EQ(reopened.GetString("text"), text);
    EXPECT_EQ(reopened.GetString(""), "empty key");
    EXPECT_EQ(log.Lines().size(), 0u);
    EXPECT_FALSE(std::filesystem::exists(File().string() + ".tmp"));
}

TEST_F(PreferenceStoreTest, KeyHoldsOneTypeAndOtherTypesReadAsDefault) {
    PreferenceStore store(File());
    EXPECT_FALSE(store.HasKey("Volume"));
    EXPECT_EQ(store.GetFloat("Volume", 0.8f), 0.8f);
    EXPECT_EQ(store.GetInt("World1"), 0);
    EXPECT_EQ(store.GetString("Name", "none"), "none");

    store.SetFloat("Volume", 0.5f);
    EXPECT_TRUE(store.HasKey("Volume"));
    EXPECT_EQ(store.GetFloat("Volume", 0.8f), 0.5f);
    // Asked for as another type, the key reads as if absent: 0.5 is neither cut to 0 nor turned
    // into text, and the caller's default comes back.
    EXPECT_EQ(store.GetInt("Volume", 7), 7);
    EXPECT_EQ(store.GetString("Volume", "d"), "d");

    store.SetInt("Volume", 2);  // a write of another type replaces the value
    EXPECT_EQ(store.GetInt("Volume"), 2);
    EXPECT_EQ(store.GetFloat("Volume", -1.0f), -1.0f);
}

TEST_F(PreferenceStoreTest, EveryChangeIsWrittenThroughInTheDocumentedFormat) {
    PreferenceStore store(File());
    store.SetInt("World1", 3);
    store.SetFloat("Volume", 0.75f);
    store.SetString("Name", "abc");
    // `store` is still open, so the calls themselves wrote the file, not its closing. Parsing both
    // sides keeps key order and spacing out of the comparison.
    const auto written = nlohmann::json::parse(ReadFile(File()));
    const auto expected = nlohmann::json::parse(R"({
        "World1": {"type": "int", "value": 3},
        "Volume": {"type": "float", "value": 0.75},
        "Name": {"type": "string", "value": "abc"}})");
    EXPECT_EQ(written, expected);

    store.DeleteKey("Volume");
    // Deleting a key that is not there is allowed and logs nothing.
    store.DeleteKey("absent");
    // Each temporary store reads the file afresh, so these lines check the disk and not the memory
    // of `store`.
    EXPECT_FALSE(PreferenceStore(File()).HasKey("Volume"));
    EXPECT_EQ(PreferenceStore(File()).GetInt("World1"), 3);

    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("World1"));
    EXPECT_FALSE(PreferenceStore(File()).HasKey("World1"));
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(PreferenceStoreTest, MissingFileIsAnEmptyStoreWithoutComplaint) {
    PreferenceStore store(File());
    EXPECT_FALSE(store.HasKey("World1"));
    EXPECT_EQ(store.File(), File());
    EXPECT_FALSE(std::filesystem::exists(File()));  // nothing is written until a change
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(PreferenceStoreTest, DamagedFileGivesEmptyStoreOneErrorAndIsKeptAside) {
    // Far larger or deeper than preferences ever are counts as damaged too, rather than being
    // held in memory and rewritten whole on every change.
    const std::string huge =
        R"({"World1": {"type": "string", "value": ")" + std::string(2 << 20, 'x') + R"("}})";
    // The brackets balance, so only the depth is wrong; a parser that recursed at each level could
    // run out of stack here.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // After the size, depth and syntax cases come texts that are valid JSON of the wrong shape.
    // 4294967296 is 2^32 and would turn into 0 if cut to 32 bits, and 2.5 would lose its fraction,
    // so neither may pass as an int.
    const std::string damaged[] = {
        huge,
        deep,
        "",
        "{\"World1\": {\"type\": \"int\", \"value\": 3}",  // cut short
        "[1, 2]",
        R"({"World1": 3})",
        R"({"World1": {"type": "int", "value": "three"}})",
        R"({"World1": {"type": "int", "value": 1e20}})",
        R"({"World1": {"type": "int", "value": 4294967296}})",
        R"({"World1": {"type": "int", "value": 2.5}})",
        R"({"Volume": {"type": "float", "value": "loud"}})",
        R"({"Name": {"type": "string", "value": 5}})",
        R"({"World1": {"type": "long", "value": 3}})",
        R"({"World1": {"value": 3}})",
    };
    for (const std::string& text : damaged) {
        // Shortened, as two of the texts are far too long to print.
        SCOPED_TRACE(text.substr(0, 60));
        // Emptied for each case, because a .damaged copy left by the one before would send the
        // next copy to another name.
        std::filesystem::remove_all(folder.Path());
        std::filesystem::create_directories(folder.Path());
        folder.Write("preferences.json", text);
        log.Clear();

        PreferenceStore store(File());
        EXPECT_FALSE(store.HasKey("World1"));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, File().string()));
        EXPECT_EQ(ReadFile(File().string() + ".damaged"), text);

        store.SetInt("World1", 1);  // the store goes on with a fresh file
        EXPECT_EQ(PreferenceStore(File()).GetInt("World1"), 1);
    }
}

// Opening `first` moves the bad file to .damaged, which frees the name for another; `second` finds
// .damaged taken and uses .damaged.2.
TEST_F(PreferenceStoreTest, EarlierDamagedCopiesAreNotOverwritten) {
    folder.Write("preferences.json", "first damage");
    PreferenceStore first(File());
    folder.Write("preferences.json", "second damage");
    PreferenceStore second(File());
    EXPECT_EQ(ReadFile(File().string() + ".damaged"), "first damage");
    EXPECT_EQ(ReadFile(File().string() + ".damaged.2"), "second damage");
}

TEST_F(PreferenceStoreTest, UnreadableFileIsTreatedAsDamaged) {
    std::filesystem::create_directories(File());  // a folder where the file should be
    PreferenceStore store(File());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // The folder is moved aside as a file would be. That frees the name, without which the write
    // below could not put a file there.
    EXPECT_TRUE(std::filesystem::is_directory(File().string() + ".damaged"));
    store.SetInt("Graphics", 2);
    EXPECT_EQ(PreferenceStore(File()).GetInt("Graphics"), 2);
}

TEST_F(PreferenceStoreTest, FailedWriteIsLoggedAndValuesStayInMemory) {
    // Nothing can be created below a regular file, whatever rights the user has, so all three
    // changes fail to reach the disk. One error covers them, and reads go on from memory.
    const auto blocker = folder.Write("blocker", "a file, not a folder");
    PreferenceStore store(blocker / "preferences.json");
    store.SetFloat("Volume", 0.25f);
    store.SetInt("World1", 2);
    store.SetString("Name", "x");
    EXPECT_EQ(store.GetFloat("Volume"), 0.25f);
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "the same failure is told once";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "preferences.json"));
}

TEST_F(PreferenceStoreTest, LeftoverTemporaryFileFromACrashIsIgnored) {
    PreferenceStore(File()).SetInt("World1", 4);
    folder.Write("preferences.json.tmp", "half writ");
    PreferenceStore store(File());
    EXPECT_EQ(store.GetInt("World1"), 4);
    store.SetInt("World1", 5);
    EXPECT_EQ(PreferenceStore(File()).GetInt("World1"), 5);
    EXPECT_EQ(ReadFile(File().string() + ".tmp"), "half writ") << "not this writer's file";
    // The two entries are preferences.json and the planted leftover. The store's own temporary
    // file must therefore use another name and be gone after the write.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                            std::filesystem::directory_iterator()),
              2)
        << "a temporary file of its own is left behind";
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(PreferenceStoreTest, InvalidUtf8IsWrittenWithoutThrowing) {
    PreferenceStore store(File());
    // The byte FF occurs nowhere in valid UTF-8, and nlohmann's dump throws on it by default. In
    // the file it becomes U+FFFD, the bytes EF BF BD, and later changes are still written.
    store.SetString("Name", "bad \xFF byte");
    store.SetInt("World1", 2);
    PreferenceStore reopened(File());
    EXPECT_EQ(reopened.GetString("Name"), "bad \xEF\xBF\xBD byte");
    EXPECT_EQ(reopened.GetInt("World1"), 2);
}

// The game's store: every change is read back at once, but a frame's changes reach the disk as
// one write at the frame's end, of the values as the last change left them; a frame whose
// changes leave the file as it was writes nothing. Requests are counted one per change.
class EnginePreferences : public testing::EngineTest {
  protected:
    std::filesystem::path File() { return Data() / "prefs.json"; }
    nlohmann::json OnDisk() { return nlohmann::json::parse(ReadFile(File())); }
    // One entry as the file holds it: Int(4) is {"type": "int", "value": 4}.
    static nlohmann::json Int(int value) { return {{"type", "int"}, {"value", value}}; }
};

TEST_F(EnginePreferences, AFramesChangesAreOneWriteOfTheLastValuesAtItsEnd) {
    PreferenceStore& prefs = MakeEngine().Prefs();
    const FrameEndWriter& writer = GetEngine().Service<FrameEndWriter>();
    // Taken as a starting point, so that only the three changes below are counted.
    const uint64_t requests = prefs.WriteRequests();
    prefs.SetInt("World1", 3);
    prefs.SetInt("World1", 4);
    prefs.SetInt("ShowTutorial", 1);
    EXPECT_EQ(prefs.GetInt("World1"), 4);
    EXPECT_FALSE(std::filesystem::exists(File())) << "written before the frame's end";
    Step();
    EXPECT_EQ(prefs.WriteRequests(), requests + 3);
    EXPECT_EQ(writer.DiskWrites(), 1u);
    EXPECT_EQ(OnDisk(), (nlohmann::json{{"World1", Int(4)}, {"ShowTutorial", Int(1)}}));

    // Two more changes, but the values at the frame's end equal those in the file, so the count of
    // disk writes stays at 1.
    prefs.SetInt("World1", 5);
    prefs.SetInt("World1", 4);  // back as the file has it
    Step(2);
    EXPECT_EQ(writer.DiskWrites(), 1u);

    prefs.SetInt("World1", 6);  // pending when the game ends: written as it goes
    // Destroys the engine, and `prefs` and `writer` with it; from here on only the file may be
    // looked at.
    engine_.reset();
    EXPECT_EQ(OnDisk()["World1"], Int(6));
    EXPECT_EQ(PreferenceStore(File()).GetInt("ShowTutorial"), 1);
}

// A service that still changes a preference while the engine takes its services down.
class ChangesPrefsAsItGoes : public EngineService {
  public:
    explicit ChangesPrefsAsItGoes(Engine& engine) : EngineService(engine, ServiceRank::kGame) {}
    // Relies on the engine's preferences still being alive when services of this rank are
    // destroyed.
    ~ChangesPrefsAsItGoes() override { GetEngine().Prefs().SetInt("Closed", 1); }
};

TEST_F(EnginePreferences, AChangeMadeWhileTheServicesGoIsWrittenAtOnce) {
    Engine& engine = MakeEngine();
    engine.Prefs().SetInt("World1", 2);
    engine.Service<ChangesPrefsAsItGoes>();
    // Both values must arrive: World1, still pending as no frame has ended, and Closed, set so
    // late that no frame end will follow to write it.
    engine_.reset();
    EXPECT_EQ(OnDisk(), (nlohmann::json{{"World1", Int(2)}, {"Closed", Int(1)}}));
}

/// Frame after frame, three changes a frame, until the process is killed: the frame's number,
/// the change's place in its frame, and a text whose length changes from frame to frame, so
/// that a file cut short or mixed from two frames shows.
[[noreturn]] void ChangeUntilKilled(const std::filesystem::path& assets,
                                    const std::filesystem::path& data) {
    EngineConfig config;
    config.assetsFolder = assets;
    config.dataFolder = data;
    Engine engine(config);
    PreferenceStore& prefs = engine.Prefs();
    for (int frame = 1;; ++frame) {
        prefs.SetInt("Frame", frame);
        // Replaced by 3 before the frame ends, so a 1 on disk would mean a write in the middle of
        // a frame.
        prefs.SetInt("Change", 1);
        // Lengths run from 0 to 12 x 211 = 2532. Frame 12 has 2532 letters and frame 13 none, so a
        // much shorter text also follows a long one, and bytes left over from the earlier file
        // would show.
        prefs.SetString("Pad", std::string(static_cast<size_t>(frame % 13) * 211, 'p'));
        prefs.SetInt("Change", 3);
        engine.Frame(1.0f / 60.0f);
    }
}

// A game killed at any moment, in the middle of a write too, leaves the preferences of a whole
// frame: its last change, complete.
TEST(PreferenceKillTest, KilledAtAnyMomentTheFileHoldsTheLastChangeOfAWholeFrame) {
    testing::TempFolder folder;
    for (const char* sub : {"assets/scenes", "assets/templates", "assets/resources"})
        std::filesystem::create_directories(folder.Path() / sub);
    // The first function never returns and ends only with the kill; the second then examines the
    // data folder left behind.
    testing::KillAtRandomMoments(
        folder.Path(), "prefs.json", 30, 16,
        [&](const std::filesystem::path& data) {
            ChangeUntilKilled(folder.Path() / "assets", data);
        },
        [](const std::filesystem::path& data, int run) {
            LogCapture log;
            const PreferenceStore kept(data / "prefs.json");
            ASSERT_EQ(log.Lines().size(), 0u) << "run " << run << ": " << log.Lines()[0].text;
            // A missing file or key reads as 0, so at least 1 means that some frame had reached
            // the disk.
            const int frame = kept.GetInt("Frame");
            EXPECT_GE(frame, 1) << "run " << run;
            EXPECT_EQ(kept.GetInt("Change"), 3) << "run " << run;
            // Ties two values of one frame together: frame 27 must come with 27 % 13 = 1, so 211
            // letters. A text cut short, or one from the frame before or after, has another
            // length.
            EXPECT_EQ(kept.GetString("Pad").size(), static_cast<size_t>(frame % 13) * 211)
                << "run " << run;
        });
}

}  // namespace
}  // namespace sb
