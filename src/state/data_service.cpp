#include "state/data_service.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/core/data_folder.h"
#include "platform/core/log.h"
#include "platform/core/preference_store.h"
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

[[noreturn]] void ThrowErrno(const std::string& what, const fs::path& path) {
    throw std::system_error(errno, std::generic_category(), what + " \"" + path.string() + "\"");
}

/// Closes the descriptor when it goes out of scope, also on failure.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Get() const { return fd_; }
    /// Closes now and reports the result: a failed close can mean the data never arrived.
    int Close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

  private:
    int fd_;
};

void WriteAll(int fd, const std::vector<uint8_t>& bytes, const fs::path& path) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) ThrowErrno("cannot write", path);
        done += static_cast<size_t>(written);
    }
}

/// Makes the rename itself durable; a folder that cannot be opened is no failure of the save.
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void WriteReplacing(const fs::path& path, const std::vector<uint8_t>& bytes) {
    const fs::path temporary = path.string() + ".tmp";
    try {
        FileDescriptor file(
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        if (file.Get() < 0) ThrowErrno("cannot create", temporary);
        WriteAll(file.Get(), bytes, temporary);
        if (::fsync(file.Get()) != 0) ThrowErrno("cannot flush", temporary);
        if (file.Close() != 0) ThrowErrno("cannot close", temporary);
        if (::rename(temporary.c_str(), path.c_str()) != 0) ThrowErrno("cannot replace", path);
    } catch (...) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw;
    }
    SyncFolder(path.parent_path());
}

std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open \"" + path.string() + "\"");
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    if (in.bad()) throw std::runtime_error("cannot read \"" + path.string() + "\"");
    return bytes;
}

}  // namespace

void DataService::SaveData(const fs::path& dataFolder, const PlayerSaveState& data,
                           std::string_view name) {
    ++saveCount;
    const fs::path path = PathOf(dataFolder, name);
    try {
        if (!EnsureFolder(dataFolder)) {
            throw std::runtime_error("no data folder \"" + dataFolder.string() + "\"");
        }
        WriteReplacing(path, PlayerSaveStateCodec::Encode(data));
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
        return PlayerSaveStateCodec::Decode(ReadAll(path));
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
