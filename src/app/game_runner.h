#pragma once

#include "app/command_line.h"

namespace sb {

/// Runs the game as the options ask; returns the process exit code (2 for a scene that cannot
/// be started).
int RunGame(const Options& options);

}  // namespace sb
