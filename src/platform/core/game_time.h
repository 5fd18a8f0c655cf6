#pragma once

#include <cstdint>

namespace sb {

/// The engine's clock. Game time advances by the frame time times the time scale; a time scale
/// of 0 freezes game time, physics steps and timed waits.
struct GameTime {
    /// Game time since start, in seconds.
    double time = 0.0;
    /// Game seconds of the current frame (the physics step length inside FixedUpdate).
    float deltaTime = 0.0f;
    /// Real seconds of the current frame, whatever the time scale.
    float unscaledDeltaTime = 0.0f;
    double unscaledTime = 0.0;
    float timeScale = 1.0f;
    /// Length of one physics step in game seconds.
    float fixedDeltaTime = 0.02f;
    uint64_t frameCount = 0;
};

}  // namespace sb
