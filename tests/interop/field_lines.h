#pragma once

#include <string>

#include "state/player_save_state.h"

namespace sb::interop {

/// The "name=value" text the peer reads and writes: weapons as "pistol.level=3" (or
/// "pistol=null"), truth values as 0/1, enumerations and numbers in decimal, floats exact.
std::string ToFieldLines(const PlayerSaveState& state);
PlayerSaveState FromFieldLines(const std::string& text);

}  // namespace sb::interop
