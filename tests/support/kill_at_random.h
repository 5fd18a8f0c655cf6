#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace sb::testing {

/// A writer that is killed at random moments, in the middle of a write too: `runs` times, a
/// child process runs `writeUntilKilled` on a data folder of its own (root/dataN) and is killed
/// (SIGKILL) at a random moment once it has written `fileName` there; `check` then reads what
/// the kill left. The moments come from `seed`, so a failing run comes back.
void KillAtRandomMoments(
    const std::filesystem::path& root, const std::string& fileName, int runs, uint32_t seed,
    const std::function<void(const std::filesystem::path& data)>& writeUntilKilled,
    const std::function<void(const std::filesystem::path& data, int run)>& check);

}  // namespace sb::testing
