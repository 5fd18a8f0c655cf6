#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine_service.h"

namespace sb {

/// Turns the writes of a file asked for within one frame into one durable write at the frame's
/// end (the save, the preferences).
///
/// A request carries the file's whole new content as it is at the call, so after the frame the
/// file holds exactly what the frame's last request for it asked, whatever changed afterwards.
/// The request's own write function does the writing (through SafeFile::Replace, replace and
/// flush): a kill at any moment leaves the previous frame's file or this one's, whole, and loses
/// at most this frame's requests. A file that already holds the content is not written again.
/// What is still pending when the engine goes is written then.
///
/// Runs after every other service's end of frame, so a request made there is in this frame's
/// write too.
class FrameEndWriter : public EngineService {
  public:
    /// Writes `bytes` to the request's file, reporting its own failures.
    using Write = std::function<void(const std::string& bytes)>;

    explicit FrameEndWriter(Engine& engine) : EngineService(engine, ServiceRank::kFileWrites) {}
    ~FrameEndWriter() override;

    /// Asks for `file` to hold `bytes` at the end of this frame, written by `write`; replaces
    /// an earlier request for that file in the same frame.
    void Request(const std::filesystem::path& file, std::string bytes, Write write);
    /// Writes what is pending now.
    void Flush();
    /// How many writes reached the disk (requests merged or left out because the file held
    /// their bytes do not count).
    uint64_t DiskWrites() const { return diskWrites_; }

    void EndOfFrame() override { Flush(); }

  private:
    struct Pending {
        std::filesystem::path file;
        std::string bytes;
        Write write;
    };
    /// Whether `file` holds exactly `bytes` now.
    static bool FileHolds(const std::filesystem::path& file, const std::string& bytes);

    std::vector<Pending> pending_;
    uint64_t diskWrites_ = 0;
};

}  // namespace sb
