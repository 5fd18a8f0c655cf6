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

namespace sb {
namespace {

namespace fs = std::filesystem;

uint64_t saveCount = 0;

fs::path PathOf(const fs::path& folder, std::string_view name) {
    return fs::path(folder.string() + "/" + std::string(name));
}

/// Larger than any real save (a record is some 1,200 bytes): a bigger file is no save.
constexpr std::uintmax_t kMaxSaveBytes = 1 << 20;

}  // namespace

void DataService::SaveData(const fs::path& dataFolder, const PlayerSaveState& data,
                           std::string_view name) {
    ++saveCount;
    const fs::path path = PathOf(dataFolder, name);
    try {
        if (!EnsureFolder(dataFolder)) {
            throw std::runtime_error("no data folder \"" + dataFolder.string() + "\"");
        }
        const std::vector<uint8_t> bytes = PlayerSaveStateCodec::Encode(data);
        SafeFile::Replace(
            path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const std::exception& e) {
        Log::Error("Saving " + std::string(name) + " failed: " + e.what());
    } catch (...) {
        Log::Error("Saving " + std::string(name) + " failed");
    }
}

std::optional<PlayerSaveState> DataService::LoadData(const fs::path& dataFolder,
                                                     std::string_view name) {
    const fs::path path = PathOf(dataFolder, name);
    try {
        std::error_code error;
        if (!fs::exists(path, error) && !error) {
            SaveData(dataFolder, PlayerSaveState{}, name);
            return PlayerSaveState{};
        }
        const std::string text = SafeFile::Read(path, kMaxSaveBytes);
        return PlayerSaveStateCodec::Decode(std::vector<uint8_t>(text.begin(), text.end()));
    } catch (const std::exception& e) {
        Log::Error("Loading " + std::string(name) + " failed: " + e.what());
    } catch (...) {
        Log::Error("Loading " + std::string(name) + " failed");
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

}  // namespace sb
