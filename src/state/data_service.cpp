/*
 * Moves the save record between memory and storage through PlayerSaveStateCodec, as raw bytes in a
 * file or as Base64 text in the preference store. A file save runs PrepareSave and then WriteSave,
 * back to back in SaveData or apart when a SaveWriter merges saves. LoadData answers a failure
 * with a fresh record, while the preference pair lets its exceptions through. The two counters and
 * the last reported failure are shared by all callers in the process.
 */
#include "state/data_service.h"

#include <stdexcept>
#include <vector>

#include "platform/core/data_folder.h"
#include "platform/core/log.h"
#include "platform/core/preference_store.h"
#include "platform/core/safe_file.h"
#include "platform/nrbf/base64.h"
#include "platform/nrbf/nrbf_error.h"
#include "state/player_save_state_codec.h"
#include "state/save_writer.h"

namespace sb {
namespace {

namespace fs = std::filesystem;

uint64_t saveCount = 0;
uint64_t writeCount = 0;
/// The last failure told (empty after a save that worked), so the same one is not repeated.
std::string lastSaveFailure;

/// Larger than any real save (a record is some 1,200 bytes): a bigger file is no save.
constexpr std::uintmax_t kMaxSaveBytes = 1 << 20;

}  // namespace

fs::path DataService::PathOf(const fs::path& folder, std::string_view name) {
    return fs::path(folder.string() + "/" + std::string(name));
}

void DataService::SaveData(const fs::path& dataFolder, const PlayerSaveState& data,
                           std::string_view name) {
    WriteSave(dataFolder, PrepareSave(data), name);
}

std::vector<uint8_t> DataService::PrepareSave(const PlayerSaveState& data) {
    // Counts the request, not the write: five requests merged into one write add 5 here and 1 to
    // writeCount.
    ++saveCount;
    return PlayerSaveStateCodec::Encode(data);
}

void DataService::WriteSave(const fs::path& dataFolder, const std::vector<uint8_t>& bytes,
                            std::string_view name) {
    // Counted before the attempt, so failed writes are included.
    ++writeCount;
    const fs::path path = PathOf(dataFolder, name);
    try {
        std::string folderError;
        // Thrown into this function's own handler, so a folder that cannot be made is reported the
        // same way as a failed replacement.
        if (!EnsureFolder(dataFolder, &folderError)) throw std::runtime_error(folderError);
        SafeFile::Replace(
            path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        // The text is non-empty only after a failure, so the recovery is logged once, by the first
        // save that works.
        if (!lastSaveFailure.empty())
            Log::Info("Saving " + std::string(name) + " works again: " + path.string());
        lastSaveFailure.clear();
    } catch (const std::exception& e) {
        // Said once per reason: a folder that cannot be written fails every save alike.
        const std::string failure = "Saving " + std::string(name) + " failed: " + e.what() +
                                    "; progress is kept in memory until saving works again";
        // The whole text is compared, save name and reason included, so a different file or a new
        // reason is logged again.
        if (failure != lastSaveFailure) Log::Error(failure);
        lastSaveFailure = failure;
    } catch (...) {
        Log::Error("Saving " + std::string(name) + " failed");
    }
}

std::optional<PlayerSaveState> DataService::LoadData(const fs::path& dataFolder,
                                                     std::string_view name, fs::path* setAside,
                                                     SaveWriter* writer) {
    const fs::path path = PathOf(dataFolder, name);
    std::string reason;
    try {
        std::error_code error;
        // Only a definite "not there" starts a new file. If the check itself fails, control goes
        // on to the read, so an existing save that could not be examined is not taken for a
        // missing one and overwritten.
        if (!fs::exists(path, error) && !error) {
            if (writer) {
                writer->Request(dataFolder, PlayerSaveState{}, name);
            } else {
                SaveData(dataFolder, PlayerSaveState{}, name);
            }
            return PlayerSaveState{};
        }
        const std::string text = SafeFile::Read(path, kMaxSaveBytes);
        return PlayerSaveStateCodec::Decode(std::vector<uint8_t>(text.begin(), text.end()));
    } catch (const std::exception& e) {
        reason = e.what();
    } catch (...) {
        reason = "unknown failure";
    }
    // The first save would replace the damaged file: it is kept aside first, whole.
    const fs::path aside = SafeFile::AsideName(path);
    std::error_code moved;
    // The error-code overload reports a failed move without throwing, so the caller still gets a
    // record. In that case setAside is left untouched, which tells the caller that no copy was put
    // aside.
    fs::rename(path, aside, moved);
    if (moved) {
        Log::Error("Loading " + std::string(name) + " failed: " + reason +
                   "; it could not be set aside (" + moved.message() + ")");
    } else {
        Log::Error("Loading " + std::string(name) + " failed: " + reason +
                   "; the damaged file is kept as " + aside.string());
        if (setAside) *setAside = aside;
    }
    return PlayerSaveState{};
}

void DataService::SaveToPreferenceStore(PreferenceStore& prefs, const std::string& key,
                                        const PlayerSaveState* objectToSerialise) {
    const std::vector<uint8_t> bytes = objectToSerialise
                                           ? PlayerSaveStateCodec::Encode(*objectToSerialise)
                                           : PlayerSaveStateCodec::EncodeNull();
    prefs.SetString(key, Base64::Encode(bytes));
}

std::optional<PlayerSaveState> DataService::LoadFromPreferenceStore(PreferenceStore& prefs,
                                                                    const std::string& key) {
    // The first call stores a null graph and returns nothing, the same answer that later calls get
    // by decoding it.
    if (!prefs.HasKey(key)) {
        SaveToPreferenceStore(prefs, key, nullptr);
        return std::nullopt;
    }
    const auto bytes = Base64::Decode(prefs.GetString(key));
    if (!bytes) throw std::runtime_error("preference \"" + key + "\" is not Base64 text");
    return PlayerSaveStateCodec::Decode(*bytes);
}

uint64_t DataService::SaveCount() {
    return saveCount;
}

uint64_t DataService::WriteCount() {
    return writeCount;
}

}  // namespace sb
