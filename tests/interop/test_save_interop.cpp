/*
 * Checks the save codec against the peer serializer in both directions, using the same set of
 * states for each. Field lines carry a state to and from the peer, while the binary saves travel
 * as files in the peer's folder. Beyond equal fields, the tests demand equal bytes, and that bad
 * saves are refused: one with a foreign root class and one cut short.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "interop/field_lines.h"
#include "interop/mono_peer.h"
#include "platform/nrbf/nrbf_error.h"
#include "state/player_save_state_codec.h"

namespace sb::interop {
namespace {

namespace fs = std::filesystem;

// The stream buffer iterator reads raw bytes without skipping whitespace. A file that cannot be
// opened gives an empty vector.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The temporary stream closes at the end of the statement, so the file is complete before the peer
// opens it.
void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// `name` becomes part of file names as well as the failure trace, so it must be unique among the
// cases and valid in a path.
struct Case {
    const char* name;
    PlayerSaveState state;
};

PlayerSaveState Started() {
    PlayerSaveState s;
    s.InitPlayerStats();
    s.currentLevel = s.currentCheckpoint = "World1_1";
    return s;
}

/// Every field away from its default, repeated and distinct strings, text beyond one length
/// byte in several scripts, extreme numbers and an enumeration value outside the names.
PlayerSaveState Busy() {
    PlayerSaveState s;
    s.pistol = WeaponStats{WeaponType::Pistol, 5, 12.75f, 18, 0.125f};
    s.shotgun = WeaponStats{WeaponType::Shotgun, 3, 1e-7f, 2147483647, 3.4028235e38f};
    // The lowest int is written as a subtraction because 2147483648 does not fit an int. 1e-45f
    // rounds to the smallest subnormal float.
    s.rifle = WeaponStats{static_cast<WeaponType>(-7), -2147483647 - 1, -2.5f, -1, 1e-45f};
    s.unlockedPistol = s.unlockedRIfle = true;
    s.unlockedFlamethrower = true;
    s.currentCheckpoint = "World1_7";
    s.currentLevel = "World1_7";
    // NRBF string lengths take seven bits per byte: the 324 UTF-8 bytes here need two length
    // bytes, and the 20000 of the next string need three.
    s.previousLevel = std::string(300, 'x') + " Welt 世界 мир 🌍";
    s.currentWorld = std::string(20000, 'w');
    s.isDead = true;
    s.lastSelectedWeapon = WeaponType::Flamethrower;
    s.totalPistolAmmo = 40;
    s.totalRifleAmmo = 55;
    s.totalShotgunAmmo = 12;
    s.loadedPistolAmmo = 9;
    s.loadedRifleAmmo = 19;
    s.loadedShotgunAmmo = 7;
    s.health = 63.5f;
    s.isRespawn = true;
    s.difficulty = 3;
    return s;
}

PlayerSaveState MissingShotgun() {
    PlayerSaveState s = Started();
    s.shotgun.reset();
    return s;
}

// The cases run from a default state to one with every kind of value, plus one whose shotgun entry
// is empty and is written as "shotgun=null".
std::vector<Case> Cases() {
    return {{"constructed", PlayerSaveState{}},
            {"story_start", Started()},
            {"busy", Busy()},
            {"missing_weapon_entry", MissingShotgun()}};
}

class SaveInterop : public ::testing::Test {
  protected:
    void SetUp() override {
        // Missing tools skip the test, but tools that are present and fail to compile the peer
        // make it fail, so a broken peer does not go unnoticed.
        if (!MonoPeer::MonoInstalled()) GTEST_SKIP() << "mono or mcs is not installed";
        std::string whyNot;
        peer_ = MonoPeer::Get(whyNot);
        ASSERT_NE(peer_, nullptr) << whyNot;
    }

    fs::path File(const std::string& name) const { return peer_->Folder() / name; }

    /// The peer's own save of `state`.
    std::vector<uint8_t> PeerWrite(const Case& c) const {
        const fs::path fields = File(std::string(c.name) + ".in.txt");
        const fs::path save = File(std::string(c.name) + ".peer.data");
        WriteTextFile(fields, ToFieldLines(c.state));
        std::string errors;
        // The check is an EXPECT because ASSERT macros need a function returning void. Single
        // quotes keep a path with spaces as one shell argument.
        EXPECT_EQ(peer_->Run("write '" + fields.string() + "' '" + save.string() + "'", &errors), 0)
            << errors;
        return ReadBytes(save);
    }

    const MonoPeer* peer_ = nullptr;
};

TEST_F(SaveInterop, PeerWrittenSavesLoadFieldForField) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = PeerWrite(c);
        const auto loaded = PlayerSaveStateCodec::Decode(bytes);
        ASSERT_TRUE(loaded.has_value());
        // Comparing the text first makes a failure show which field differs; the comparison after
        // it uses the state's own equality.
        EXPECT_EQ(ToFieldLines(*loaded), ToFieldLines(c.state));
        EXPECT_EQ(*loaded, c.state);
    }
}

TEST_F(SaveInterop, OurSavesLoadInThePeerFieldForField) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const fs::path save = File(std::string(c.name) + ".ours.data");
        const fs::path fields = File(std::string(c.name) + ".out.txt");
        WriteBytes(save, PlayerSaveStateCodec::Encode(c.state));
        std::string errors;
        // ASSERT ends the test here, since without a successful run there is no field file to
        // parse.
        ASSERT_EQ(peer_->Run("read '" + save.string() + "' '" + fields.string() + "'", &errors), 0)
            << errors;
        EXPECT_EQ(FromFieldLines(ReadTextFile(fields)), c.state);
    }
}

// The writer lays the graph out exactly as the reference serializer does (record kinds, ids,
// shared strings, library placement), so the files are the same byte for byte.
TEST_F(SaveInterop, OurBytesAreThePeersBytes) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Equal bytes are a stricter demand than the two loading tests, which would accept a
        // different layout with the same fields.
        EXPECT_EQ(PlayerSaveStateCodec::Encode(c.state), PeerWrite(c));
    }
}

TEST_F(SaveInterop, PeerSaveWithAnotherRootClassIsRejected) {
    const fs::path save = File("other.data");
    ASSERT_EQ(peer_->Run("other '" + save.string() + "'"), 0);
    try {
        PlayerSaveStateCodec::Decode(ReadBytes(save));
        // Reached only if Decode returns normally, so accepting the foreign class is a failure.
        FAIL() << "expected an error";
    } catch (const nrbf::NrbfError& e) {
        EXPECT_NE(std::string(e.what()).find("SettingsState"), std::string::npos) << e.what();
        // The error must point past the first byte of the file, not carry a zero offset.
        EXPECT_GT(e.Offset(), 0u);
    }
}

TEST_F(SaveInterop, PeerRejectsWhatOurReaderRejects) {
    // A truncated save of ours must fail in the peer as well: the format's end is real to both.
    std::vector<uint8_t> bytes = PlayerSaveStateCodec::Encode(Busy());
    // Half of the long save ends inside the data, so both readers run out of input.
    bytes.resize(bytes.size() / 2);
    const fs::path save = File("truncated.data");
    WriteBytes(save, bytes);
    EXPECT_NE(peer_->Run("read '" + save.string() + "' '" + File("truncated.txt").string() + "'"),
              0);
    EXPECT_THROW(PlayerSaveStateCodec::Decode(bytes), nrbf::NrbfError);
}

}  // namespace
}  // namespace sb::interop
