#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "state/player_save_state_codec.h"
#include "state/save_writer.h"
#include "support/kill_at_random.h"
#include "support/test_engine.h"

namespace sb {
namespace {

namespace fs = std::filesystem;

constexpr const char* kName = "playerState.data";

/// The record a frame's request carries: the frame in the ammunition, the request's place in
/// its frame in the magazine, and a length that changes from frame to frame, so that a file
/// cut short or mixed from two writes shows.
PlayerSaveState RecordOf(int frame, int request) {
    PlayerSaveState record;
    record.totalPistolAmmo = frame;
    record.loadedPistolAmmo = request;
    record.previousLevel = std::string(static_cast<size_t>(frame % 13) * 211, 'p');
    return record;
}

/// Frame after frame, three saves a frame, until the process is killed.
[[noreturn]] void SaveUntilKilled(const fs::path& assets, const fs::path& data) {
    EngineConfig config;
    config.assetsFolder = assets;
    config.dataFolder = data;
    Engine engine(config);
    SaveWriter& writer = engine.Service<SaveWriter>();
    for (int frame = 1;; ++frame) {
        for (int request = 1; request <= 3; ++request)
            writer.Request(data, RecordOf(frame, request), kName);
        engine.Frame(1.0f / 60.0f);
    }
}

// A game killed at any moment, in the middle of a write too, leaves the save of a whole
// frame: the last request of that frame, complete, never an earlier one of the same frame.
TEST(SaveWriterTest, KilledAtAnyMomentTheFileHoldsTheLastSaveOfAWholeFrame) {
    testing::TempFolder folder;
    for (const char* sub : {"assets/scenes", "assets/templates", "assets/resources"})
        fs::create_directories(folder.Path() / sub);
    testing::KillAtRandomMoments(
        folder.Path(), kName, 30, 15,
        [&](const fs::path& data) { SaveUntilKilled(folder.Path() / "assets", data); },
        [](const fs::path& data, int run) {
            std::ifstream in(data / kName, std::ios::binary);
            const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
            std::optional<PlayerSaveState> saved;
            ASSERT_NO_THROW(saved = PlayerSaveStateCodec::Decode(bytes)) << "run " << run;
            ASSERT_TRUE(saved) << "run " << run;
            EXPECT_EQ(*saved, RecordOf(saved->totalPistolAmmo, 3)) << "run " << run;
        });
}

}  // namespace
}  // namespace sb
