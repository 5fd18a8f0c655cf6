/*
 * Replaces files through a synced temporary file and a rename, and reads them back under a size
 * limit. In Replace the order carries the guarantee: write, flush, close, rename, then flush the
 * folder. A failure up to the rename throws and removes the temporary file. Failures in Read throw
 * with texts that lack the path, so the caller has to add it.
 */
#include "platform/core/safe_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace sb {
namespace {

namespace fs = std::filesystem;

// Reads errno, so call it straight after the failing system call, before another call can change
// it.
[[noreturn]] void ThrowErrno(const std::string& what, const fs::path& path) {
    throw std::system_error(errno, std::generic_category(), what + " \"" + path.string() + "\"");
}

/// Closes the descriptor when it goes out of scope, also on failure.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Get() const { return fd_; }
    /// Closes now and reports the result: a failed close can mean the data never arrived.
    int Close() {
        const int result = ::close(fd_);
        // Keeps the destructor from closing the same number again, which might by then belong to
        // another open file.
        fd_ = -1;
        return result;
    }

  private:
    int fd_;
};

void WriteAll(int fd, std::string_view bytes, const fs::path& path) {
    size_t done = 0;
    while (done < bytes.size()) {
        // A write may take fewer bytes than asked: if 4 of 10 are accepted, the next call starts
        // at byte 4 with 6 left. One interrupted by a signal before writing anything is simply
        // repeated.
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) ThrowErrno("cannot write", path);
        done += static_cast<size_t>(written);
    }
}

/// Makes the rename itself durable; a folder that cannot be opened is no failure of the write.
void SyncFolder(const fs::path& file) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

/// A temporary name no other writer uses: this process's id and its own count.
fs::path TemporaryName(const fs::path& file) {
    // Atomic, so threads of this process replacing files at the same time get different numbers.
    static std::atomic<uint64_t> count{0};
    return file.string() + ".tmp." + std::to_string(::getpid()) + "-" + std::to_string(++count);
}

}  // namespace

void SafeFile::Replace(const fs::path& file, std::string_view bytes) {
    const fs::path temporary = TemporaryName(file);
    try {
        Descriptor out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        if (out.Get() < 0) ThrowErrno("cannot create the new file for", file);
        WriteAll(out.Get(), bytes, file);
        // Without this flush before the rename, a power loss could leave the target's name on a
        // file whose data never reached the disk.
        if (::fsync(out.Get()) != 0) ThrowErrno("cannot flush the new file for", file);
        if (out.Close() != 0) ThrowErrno("cannot close the new file for", file);
        if (::rename(temporary.c_str(), file.c_str()) != 0) ThrowErrno("cannot replace", file);
    } catch (...) {
        // A failed removal is dropped so that the caller gets the original error.
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw;
    }
    SyncFolder(file);
}

std::string SafeFile::Read(const fs::path& file, std::uintmax_t maxBytes) {
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (error) throw std::runtime_error("cannot be read (" + error.message() + ")");
    if (fs::is_directory(status)) throw std::runtime_error("is a folder, not a file");
    // Checked before opening, because opening a named pipe would wait for a writer.
    if (!fs::is_regular_file(status)) throw std::runtime_error("is not a regular file");
    const std::uintmax_t size = fs::file_size(file, error);
    // If the size cannot be had, the bounded read below still enforces the limit.
    if (!error && size > maxBytes)
        throw std::runtime_error("is " + std::to_string(size) + " bytes, more than the " +
                                 std::to_string(maxBytes) + " any real one takes");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot be opened");
    // Read one byte past the limit, in case the file grew since its size was taken.
    std::string bytes(static_cast<size_t>(maxBytes) + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Reaching the end early sets the stream's eof and fail bits but not bad, so a file shorter
    // than the buffer is no error.
    if (in.bad()) throw std::runtime_error("cannot be read");
    bytes.resize(static_cast<size_t>(in.gcount()));
    if (bytes.size() > maxBytes)
        throw std::runtime_error("is more than the " + std::to_string(maxBytes) +
                                 " bytes any real one takes");
    return bytes;
}

fs::path SafeFile::AsideName(const fs::path& file) {
    fs::path aside = file.string() + ".damaged";
    std::error_code error;
    // With save.damaged and save.damaged.2 present, this gives save.damaged.3. Nothing is created
    // here, so the name is not reserved.
    for (int n = 2; fs::exists(aside, error) && n < 1000; ++n)
        aside = file.string() + ".damaged." + std::to_string(n);
    return aside;
}

}  // namespace sb
