#pragma once

#include <string>

namespace sb {

class Engine;

/// The --profile report: the mean and worst milliseconds per frame of each engine phase, then
/// per physics step (with the physics library's own parts) and per path search.
std::string ProfileReport(Engine& engine);

}  // namespace sb
