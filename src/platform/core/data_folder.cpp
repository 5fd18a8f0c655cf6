/*
 * Works out where private data lives and makes the folder when asked. ResolveDataFolder tries its
 * candidates in order and returns a path without touching the disk; EnsureFolder does the disk
 * work and takes file system failures as error codes. The environment comes through a lookup
 * passed in, so a caller can supply its own values.
 */
#include "platform/core/data_folder.h"

#include <cstdlib>
#include <system_error>

#include "platform/core/log.h"

namespace sb {

namespace {

constexpr const char* kFolderName = "strainbreaker";

std::optional<std::string> NonEmpty(const EnvironmentLookup& environment, const char* name) {
    auto value = environment(name);
    // Turned into nullopt so that the caller's chain goes on to its next candidate.
    if (value && value->empty()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::string> ReadEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

std::filesystem::path ResolveDataFolder(const std::optional<std::filesystem::path>& commandLine,
                                        const EnvironmentLookup& environment) {
    if (commandLine && !commandLine->empty()) return *commandLine;
    if (commandLine) Log::Warning("empty data folder on the command line; using the default");
    if (auto data = NonEmpty(environment, "STRAINBREAKER_DATA")) return *data;
    // A relative XDG_DATA_HOME is invalid by its own rules and is ignored.
    if (auto xdg = NonEmpty(environment, "XDG_DATA_HOME");
        xdg && std::filesystem::path(*xdg).is_absolute()) {
        // XDG_DATA_HOME=/srv/data gives /srv/data/strainbreaker, while a value of just data is
        // skipped and HOME is tried.
        return std::filesystem::path(*xdg) / kFolderName;
    }
    if (auto home = NonEmpty(environment, "HOME")) {
        return std::filesystem::path(*home) / ".local" / "share" / kFolderName;
    }
    Log::Warning("neither HOME nor a data folder is set; using ./strainbreaker-data");
    return "strainbreaker-data";
}

bool EnsureFolder(const std::filesystem::path& folder, std::string* error) {
    std::error_code failure;
    if (std::filesystem::is_directory(folder, failure)) return true;
    std::filesystem::create_directories(folder, failure);
    // The folder itself is tested, because create_directories also returns false when the folder
    // already exists, for instance when another process made it in between.
    if (!failure && std::filesystem::is_directory(folder, failure)) return true;
    const std::string reason = failure ? failure.message() : "not a folder";
    const std::string message = "cannot create data folder " + folder.string() + ": " + reason;
    if (error) {
        *error = message;
    } else {
        Log::Error(message);
    }
    return false;
}

}  // namespace sb
