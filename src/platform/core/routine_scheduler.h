#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/routine.h"

namespace sb {

class Component;

/// Runs timed routines on the main thread. Routines waiting for a frame or for game time resume
/// after the frame's updates; routines waiting for the end of the frame resume after drawing.
class RoutineScheduler {
  public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    /// Runs the routine at once up to its first wait and keeps it for its owner.
    RoutineHandle Start(Routine routine, Component* owner);
    /// Stops a routine; a routine that already ended is ignored.
    void Stop(RoutineHandle handle);
    /// Stops every routine the component started.
    void StopAllOf(Component& owner);
    bool IsRunning(RoutineHandle handle) const;
    size_t RunningCount() const { return slots_.size() - free_.size(); }

    /// Game time and frame number, set by the engine at the start of each frame.
    void SetClock(double gameTime, uint64_t frame) {
        now_ = gameTime;
        frame_ = frame;
    }
    /// Resumes routines waiting for a frame and those whose game time has come.
    void ResumeAfterUpdate();
    /// Resumes routines waiting for the end of the frame.
    void ResumeEndOfFrame();

    // Called by the wait objects from inside a suspending routine.
    void WaitNextFrame(uint32_t slot);
    void WaitEndOfFrame(uint32_t slot);
    void WaitSeconds(uint32_t slot, float seconds);
    void WaitUntil(uint32_t slot, std::function<bool()> condition, float intervalSeconds);

  private:
    struct Slot {
        Routine::Handle handle;
        Component* owner = nullptr;
        uint32_t generation = 0;
        std::function<bool()> until;  // asked before resuming; empty when the wait is plain
        float untilInterval = 0.0f;
        bool resuming = false;
        bool stopRequested = false;
    };
    struct Waiter {
        uint32_t slot;
        uint32_t generation;
        uint64_t frame;
    };
    struct TimedWaiter {
        double wakeTime;
        uint64_t sequence;
        Waiter waiter;
    };

    void Resume(uint32_t slot);
    /// Resumes a routine whose wait came due, unless it waits for a condition that does not
    /// hold yet: that one is asked again later.
    void ResumeIfReady(uint32_t slot);
    void QueueConditionCheck(uint32_t slot);
    void Finish(uint32_t slot);
    bool IsCurrent(const Waiter& w) const;
    Waiter MakeWaiter(uint32_t slot) const { return {slot, slots_[slot].generation, frame_}; }
    static bool LaterWake(const TimedWaiter& a, const TimedWaiter& b);

    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    std::vector<Waiter> nextFrame_;
    std::vector<Waiter> endOfFrame_;
    std::vector<Waiter> resumeBuffer_;
    std::vector<TimedWaiter> dueBuffer_;
    std::vector<TimedWaiter> deferredBuffer_;
    std::vector<TimedWaiter> timed_;  // min-heap on (wakeTime, sequence)
    uint64_t sequence_ = 0;
    double now_ = 0.0;
    uint64_t frame_ = 0;
};

}  // namespace sb
