#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sb::testing {

/// The story's levels as the game's assets hold them: World1_1, World1_2, ... up to the last
/// one with a scene, so that tests follow the world as it grows.
inline std::vector<std::string> StoryLevels() {
    const std::filesystem::path scenes =
        std::filesystem::path(STRAINBREAKER_SOURCE_DIR) / "assets" / "scenes";
    std::vector<std::string> levels;
    for (int n = 1;; ++n) {
        const std::string name = "World1_" + std::to_string(n);
        if (!std::filesystem::exists(scenes / (name + ".json"))) return levels;
        levels.push_back(name);
    }
}

}  // namespace sb::testing
