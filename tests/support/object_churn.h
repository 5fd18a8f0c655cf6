#pragma once

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace sb::testing {

/// A seeded random walk over an engine's objects, for the tests of what the engine keeps
/// indexed: each round makes an object (at the root or under an older one), changes an older
/// one in the test's own way, destroys one, turns one off or on, or runs a frame.
class ObjectChurn {
  public:
    using Move = std::function<void(SceneObject&, std::mt19937&)>;

    /// `made` gives each new object what the test indexes; `changed` edits an older one.
    ObjectChurn(Engine& engine, unsigned seed, Move made, Move changed)
        : engine_(engine), draw_(seed), made_(std::move(made)), changed_(std::move(changed)) {}

    /// Plays round `round`; says what it did, for a failure's message.
    std::string Round(int round);

  private:
    SceneObject* Pick();

    Engine& engine_;
    std::mt19937 draw_;
    Move made_;
    Move changed_;
    std::vector<Weak<SceneObject>> objects_;
};

}  // namespace sb::testing
