#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine_service.h"
#include "state/player_save_state.h"

namespace sb {

/// Turns the saves asked for within one frame into one durable write at the frame's end.
///
/// A request takes the record's bytes as they are at the call, so after the frame the file
/// holds exactly what the frame's last request asked for, whatever changed in the record
/// afterwards. Each file is written at most once a frame, through the same replace-and-flush
/// as every save: a kill at any moment leaves the previous frame's save or this one's, whole.
/// A kill before the frame's end loses only that frame's requests. A file that already holds
/// the bytes (a start that loads the save and saves it back unchanged, a weapon chosen again)
/// is not written again. What is still pending when the engine goes is written then.
///
/// Runs after every other service's end of frame, so a request made there is in this frame's
/// write too.
class SaveWriter : public EngineService {
  public:
    static constexpr ServiceRank kRank =
        static_cast<ServiceRank>(static_cast<int>(ServiceRank::kGame) + 9000);

    explicit SaveWriter(Engine& engine) : EngineService(engine, kRank) {}
    ~SaveWriter() override;

    /// Asks for `record` to be written to dataFolder/name at the end of this frame, replacing
    /// an earlier request for that file in the same frame. Counts as a save.
    void Request(const std::filesystem::path& dataFolder, const PlayerSaveState& record,
                 std::string_view name);
    /// Writes what is pending now.
    void Flush();
    /// Whether a write waits for the frame's end.
    bool HasPending() const { return !pending_.empty(); }

    void EndOfFrame() override { Flush(); }

  private:
    struct Pending {
        std::filesystem::path dataFolder;
        std::string name;
        std::vector<uint8_t> bytes;
    };
    /// Whether `file` holds exactly `bytes` now.
    static bool FileHolds(const std::filesystem::path& file, const std::vector<uint8_t>& bytes);

    std::vector<Pending> pending_;
};

}  // namespace sb
