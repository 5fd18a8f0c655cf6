#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "state/player_save_state.h"

namespace sb {

class PreferenceStore;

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

    /// The record in dataFolder/name. No file: a constructed record is written there and a
    /// separate constructed record returned. A file that cannot be read, is damaged or holds
    /// another class: it is moved aside whole (NAME.damaged, numbered when one exists, its
    /// new path in `setAside`), one error line says where, and a constructed record is
    /// returned. A file holding a null graph: nothing.
    static std::optional<PlayerSaveState> LoadData(const std::filesystem::path& dataFolder,
                                                   std::string_view name,
                                                   std::filesystem::path* setAside = nullptr);

    /// Stores the record's serialisation as Base64 under `key`; null stores a null graph.
    static void SaveToPreferenceStore(PreferenceStore& prefs, const std::string& key,
                                      const PlayerSaveState* objectToSerialise);

    /// The record stored under `key`, or nothing for a null graph. An absent key first stores a
    /// null graph there. Unlike the file pair, failures are not caught: text that is not Base64
    /// throws std::runtime_error and a damaged graph nrbf::NrbfError.
    static std::optional<PlayerSaveState> LoadFromPreferenceStore(PreferenceStore& prefs,
                                                                  const std::string& key);

    /// SaveData calls since the program started, finished or failed (for tests and tools
    /// that check how often the game writes).
    static uint64_t SaveCount();
};

}  // namespace sb
