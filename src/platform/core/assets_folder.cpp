/*
 * Takes the assets path from the environment, then a build-time constant, then a relative default;
 * an empty variable counts as unset.
 */
#include "platform/core/assets_folder.h"

namespace sb {

std::filesystem::path DefaultAssetsFolder(const EnvironmentLookup& environment) {
    if (auto value = environment("STRAINBREAKER_ASSETS"); value && !value->empty()) return *value;
#ifdef STRAINBREAKER_ASSETS_DIR
    return STRAINBREAKER_ASSETS_DIR;
#else
    return "assets";
#endif
}

}  // namespace sb
