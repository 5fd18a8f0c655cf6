#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/player_save_state.h"

namespace sb {

class PreferenceStore;
class SaveWriter;

/// Stores the save record, in a file of the data folder or as Base64 text in the preference
/// store. Stateless. The file pair never throws: every failure is written to the error log and
/// answered with a constructed record, so the game always has one to work with.
class DataService {
  public:
    /// Writes `data` to dataFolder/name through a temporary file in the same folder that is
    /// flushed to disk and then renamed over the old file, so an interrupted save leaves the
    /// previous one intact. Failures are logged; the caller is not told.
    static void SaveData(const std::filesystem::path& dataFolder, const PlayerSaveState& data,
                         std::string_view name);
    /// SaveData in two halves, for a writer that merges saves: a save asked for (counted in
    /// SaveCount) and the bytes it is to write; then the write of such bytes, logged as
    /// SaveData's (counted in WriteCount).
    static std::vector<uint8_t> PrepareSave(const PlayerSaveState& data);
    static void WriteSave(const std::filesystem::path& dataFolder,
                          const std::vector<uint8_t>& bytes, std::string_view name);
    /// The save file dataFolder/name, spelled as every save call spells it.
    static std::filesystem::path PathOf(const std::filesystem::path& dataFolder,
                                        std::string_view name);

    /// The record in dataFolder/name. No file: a constructed record is written there and a
    /// separate constructed record returned. A file that cannot be read, is damaged or holds
    /// another class: it is moved aside whole (NAME.damaged, numbered when one exists, its
    /// new path in `setAside`), one error line says where, and a constructed record is
    /// returned. A file holding a null graph: nothing. With a `writer`, the constructed
    /// record's write is asked of it (merged into the frame's other saves) instead of made now.
    static std::optional<PlayerSaveState> LoadData(const std::filesystem::path& dataFolder,
                                                   std::string_view name,
                                                   std::filesystem::path* setAside = nullptr,
                                                   SaveWriter* writer = nullptr);

    /// Stores the record's serialisation as Base64 under `key`; null stores a null graph.
    static void SaveToPreferenceStore(PreferenceStore& prefs, const std::string& key,
                                      const PlayerSaveState* objectToSerialise);

    /// The record stored under `key`, or nothing for a null graph. An absent key first stores a
    /// null graph there. Unlike the file pair, failures are not caught: text that is not Base64
    /// throws std::runtime_error and a damaged graph nrbf::NrbfError.
    static std::optional<PlayerSaveState> LoadFromPreferenceStore(PreferenceStore& prefs,
                                                                  const std::string& key);

    /// Saves asked for since the program started (SaveData calls and prepared saves),
    /// finished or failed: how often the game saves.
    static uint64_t SaveCount();
    /// Files written (or tried) since the program started: how often the disk is asked to
    /// keep a save, fewer than SaveCount where a frame's saves are merged.
    static uint64_t WriteCount();
};

}  // namespace sb
