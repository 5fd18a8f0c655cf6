#pragma once

#include <filesystem>
#include <string_view>

#include "platform/core/engine_service.h"
#include "state/player_save_state.h"

namespace sb {

/// The save's way to the engine's FrameEndWriter: the saves asked for within one frame are one
/// durable write at the frame's end, of the record as the frame's last request saw it (a kill
/// at any moment leaves the previous frame's save or this one's, whole; a file that already
/// holds the bytes is not written again). Each request counts as a save (DataService's
/// SaveCount), each write that reaches the disk as a write (WriteCount).
class SaveWriter : public EngineService {
  public:
    static constexpr ServiceRank kRank =
        static_cast<ServiceRank>(static_cast<int>(ServiceRank::kGame) + 9000);

    explicit SaveWriter(Engine& engine) : EngineService(engine, kRank) {}

    /// Asks for `record` to be written to dataFolder/name at the end of this frame, replacing
    /// an earlier request for that file in the same frame. Counts as a save.
    void Request(const std::filesystem::path& dataFolder, const PlayerSaveState& record,
                 std::string_view name);
    /// Writes what is pending now (the frame's other file writes too).
    void Flush();
};

}  // namespace sb
