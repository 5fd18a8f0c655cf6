#pragma once

#include <array>
#include <cstddef>

#include "platform/core/phase_times.h"

namespace sb {

/// Where each frame's time went, phase by phase, while the engine keeps a profile
/// (Engine::KeepProfile): one sample per frame and phase.
struct EngineProfile {
    enum Phase : size_t {
        kSceneSwitch,
        kInput,
        kFixedSteps,  // FixedUpdate, the physics steps and their contact callbacks
        kUpdates,     // Start for new components, then Update
        kRoutines,    // routines resuming after the updates, with the services' after-update work
        kLateUpdates,
        kDrawing,
        kEndOfFrame,   // end-of-frame routines
        kDestruction,  // destruction due now, and the lists compacted
        kServicesEnd,  // the services' end of frame (path searches started, the bot thinking)
        kWholeFrame,
        kPhaseCount
    };
    static constexpr std::array<const char*, kPhaseCount> kNames = {
        "scene switch", "input",        "fixed steps", "updates",      "routines",   "late updates",
        "drawing",      "end of frame", "destruction", "services end", "whole frame"};

    std::array<PhaseTimes, kPhaseCount> phases{};
};

}  // namespace sb
