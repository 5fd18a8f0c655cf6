#pragma once

#include <chrono>
#include <cstddef>

#include "platform/core/phase_times.h"

namespace sb {

/// Where the last physics step's time went, in milliseconds, with Box2D's own breakdown of
/// its part; for benchmarks and the program's --profile report.
struct PhysicsProfile {
    float syncMs = 0.0f;       // edits in code carried to Box2D
    float box2dMs = 0.0f;      // Box2D's step as a whole, its contact reports included
    float writeBackMs = 0.0f;  // moving bodies' poses back to their Transforms
    float contactsMs = 0.0f;   // contact callbacks delivered to the components
    float totalMs = 0.0f;      // the whole step
    // Box2D's own account of its step (b2Profile).
    float collideMs = 0.0f;
    float solveMs = 0.0f;
    float solveToiMs = 0.0f;
    float broadphaseMs = 0.0f;
    size_t contacts = 0;  // Box2D's contact count after the step, touching or not
    size_t bodies = 0;
    size_t colliders = 0;
};

/// Times the parts of a step one after another, in milliseconds; a clock that is off reads
/// nothing and every part takes 0 ms, so an untimed step never asks for the time.
class StepClock {
  public:
    explicit StepClock(bool on) : on_(on) {
        if (on_) start_ = mark_ = Clock::now();
    }
    /// The time since the last lap (or the start).
    float Lap() {
        if (!on_) return 0.0f;
        const Clock::time_point now = Clock::now();
        const float ms = std::chrono::duration<float, std::milli>(now - mark_).count();
        mark_ = now;
        return ms;
    }
    /// From the start to the last lap.
    float Total() const { return std::chrono::duration<float, std::milli>(mark_ - start_).count(); }

  private:
    using Clock = std::chrono::steady_clock;
    bool on_;
    Clock::time_point start_{};
    Clock::time_point mark_{};
};

/// The same parts summed over every step since the world was made: count, mean and worst.
struct PhysicsStepTimes {
    PhaseTimes total, sync, box2d, writeBack, contacts;
    PhaseTimes collide, solve, solveToi, broadphase;  // Box2D's own parts

    void Add(const PhysicsProfile& step) {
        total.Add(step.totalMs);
        sync.Add(step.syncMs);
        box2d.Add(step.box2dMs);
        writeBack.Add(step.writeBackMs);
        contacts.Add(step.contactsMs);
        collide.Add(step.collideMs);
        solve.Add(step.solveMs);
        solveToi.Add(step.solveToiMs);
        broadphase.Add(step.broadphaseMs);
    }
};

}  // namespace sb
