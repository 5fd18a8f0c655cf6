#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace sb {

/// Reads one environment variable; nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char*)>;

/// The process environment (getenv).
std::optional<std::string> ReadEnvironment(const char* name);

/// The private data folder: the command-line value, else $STRAINBREAKER_DATA, else
/// $XDG_DATA_HOME/strainbreaker, else $HOME/.local/share/strainbreaker. Empty values count as
/// unset. Does not create the folder (see EnsureFolder).
std::filesystem::path ResolveDataFolder(const std::optional<std::filesystem::path>& commandLine,
                                        const EnvironmentLookup& environment = ReadEnvironment);

/// Creates `folder` and its parents when missing; false when it cannot be had as a folder,
/// with the reason in `error`, or logged as an error when no `error` is given.
bool EnsureFolder(const std::filesystem::path& folder, std::string* error = nullptr);

}  // namespace sb
