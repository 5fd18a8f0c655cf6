#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace sb {

/// Whole-file reads and writes for the files a player keeps (saves, preferences).
///
/// Replace writes through a temporary file of this writer's own beside the target (its name
/// carries the process id and a count, so two games or tools on one folder never share one),
/// flushes it to disk, renames it over the target and flushes the folder: a reader, and the next
/// start after a kill or a full disk, sees the old file or the new one, never a part of one.
class SafeFile {
  public:
    /// Throws std::system_error whose text names the step, the path and the system's reason
    /// ("cannot write \"/x/playerState.data.tmp.41-3\": No space left on device"); the
    /// temporary file is gone and the target untouched.
    static void Replace(const std::filesystem::path& file, std::string_view bytes);

    /// The whole file. Throws std::runtime_error naming the reason when it is not a regular
    /// file (a folder, a device such as /dev/zero), is larger than `maxBytes`, or cannot be read.
    static std::string Read(const std::filesystem::path& file, std::uintmax_t maxBytes);

    /// A free name beside `file` for keeping a damaged copy: NAME.damaged, else NAME.damaged.2,
    /// NAME.damaged.3, ..., so an older copy is never overwritten.
    static std::filesystem::path AsideName(const std::filesystem::path& file);
};

}  // namespace sb
