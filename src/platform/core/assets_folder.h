#pragma once

#include <filesystem>

#include "platform/core/data_folder.h"

namespace sb {

/// The assets folder (resources/, scenes/, templates/): $STRAINBREAKER_ASSETS when set, else
/// the source tree's assets folder known at build time, else ./assets.
std::filesystem::path DefaultAssetsFolder(const EnvironmentLookup& environment = ReadEnvironment);

}  // namespace sb
