#pragma once

#include <string>

#include "level_map.h"

namespace sb::mapconv {

/// Turns a level map into the text of its scene file: the shared pieces (global controller,
/// player, level controller, loader, camera) placed from their templates and wired to each
/// other, the path-finding grid, floor, walls, doorways and the enemy groups.
std::string WriteLevelScene(const LevelMap& map);

}  // namespace sb::mapconv
