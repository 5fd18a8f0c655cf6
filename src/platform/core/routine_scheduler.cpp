/*
 * Keeps started coroutines in reusable slots and resumes them from three queues: next frame, end
 * of frame and a heap ordered by game time. Queues hold a slot number with its generation instead
 * of a coroutine handle, so an entry whose routine has ended is recognised and skipped. Resuming
 * runs a routine to its next wait, which queues it again, or to its end, which frees the slot.
 * SetClock has to run before a frame's resume passes, because waits are stamped and compared with
 * its time and frame number.
 */
#include "platform/core/routine_scheduler.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/guard.h"

namespace sb {

RoutineScheduler::~RoutineScheduler() {
    for (Slot& s : slots_) {
        if (s.handle) s.handle.destroy();
    }
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
    // From here the slot owns the coroutine frame, and Finish or the destructor destroys it.
    Routine::Handle handle = routine.Release();
    if (!handle) return {};
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[slot];
    s.handle = handle;
    s.owner = owner;
    s.stopRequested = false;
    handle.promise().scheduler = this;
    handle.promise().slot = slot;
    if (owner) owner->routineSlots_.push_back(slot);
    // Taken before Resume: a routine that ends without waiting raises the slot's generation, and
    // the handle returned must then read as ended.
    const RoutineHandle result{slot, s.generation};
    Resume(slot);
    return result;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!IsRunning(handle)) return;
    Slot& s = slots_[handle.slot];
    if (s.resuming) {
        // The routine is stopping itself (or its owner) from inside its own body: its frame
        // is still on the stack, so it is destroyed once it suspends.
        s.stopRequested = true;
        return;
    }
    Finish(handle.slot);
}

void RoutineScheduler::StopAllOf(Component& owner) {
    // Finish() edits the owner's list, so work on a copy.
    const std::vector<uint32_t> slots = owner.routineSlots_;
    for (uint32_t slot : slots) Stop({slot, slots_[slot].generation});
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    // A handle {3, 0} stops matching once slot 3 finishes and moves to generation 1, even if
    // another routine has taken the slot. An unset handle fails the size test, as its slot is
    // UINT32_MAX.
    return handle.slot < slots_.size() && slots_[handle.slot].generation == handle.generation &&
           slots_[handle.slot].handle && !slots_[handle.slot].stopRequested;
}

void RoutineScheduler::Resume(uint32_t slot) {
    Slot& s = slots_[slot];
    s.resuming = true;
    s.handle.resume();
    Slot& after = slots_[slot];  // the vector may have grown while the routine ran
    after.resuming = false;
    // The final suspend keeps a completed frame in existence, so done() can be asked here and the
    // frame is destroyed by Finish.
    if (after.handle.done() || after.stopRequested) Finish(slot);
}

void RoutineScheduler::Finish(uint32_t slot) {
    Slot& s = slots_[slot];
    s.handle.destroy();
    s.handle = {};
    if (s.owner) {
        auto& owned = s.owner->routineSlots_;
        owned.erase(std::find(owned.begin(), owned.end(), slot));
    }
    s.owner = nullptr;
    s.until = nullptr;
    s.stopRequested = false;
    ++s.generation;  // waiters still queued for this slot are now stale
    free_.push_back(slot);
}

bool RoutineScheduler::IsCurrent(const Waiter& w) const {
    const Slot& s = slots_[w.slot];
    return s.generation == w.generation && s.handle && !s.stopRequested;
}

// The heap functions put the greatest element in front, so ordering by "later" brings the earliest
// wake time there. Equal times resume in the order they were queued.
bool RoutineScheduler::LaterWake(const TimedWaiter& a, const TimedWaiter& b) {
    if (a.wakeTime != b.wakeTime) return a.wakeTime > b.wakeTime;
    return a.sequence > b.sequence;
}

void RoutineScheduler::WaitNextFrame(uint32_t slot) {
    nextFrame_.push_back(MakeWaiter(slot));
}

void RoutineScheduler::WaitEndOfFrame(uint32_t slot) {
    endOfFrame_.push_back(MakeWaiter(slot));
}

void RoutineScheduler::WaitSeconds(uint32_t slot, float seconds) {
    // A negative wait counts as zero.
    timed_.push_back({now_ + std::max(0.0f, seconds), sequence_++, MakeWaiter(slot)});
    std::push_heap(timed_.begin(), timed_.end(), LaterWake);
}

void RoutineScheduler::WaitUntil(uint32_t slot, std::function<bool()> condition,
                                 float intervalSeconds) {
    slots_[slot].until = std::move(condition);
    slots_[slot].untilInterval = intervalSeconds;
    QueueConditionCheck(slot);
}

void RoutineScheduler::QueueConditionCheck(uint32_t slot) {
    const float interval = slots_[slot].untilInterval;
    if (interval > 0.0f) {
        WaitSeconds(slot, interval);
    } else {
        WaitNextFrame(slot);
    }
}

void RoutineScheduler::ResumeIfReady(uint32_t slot) {
    if (slots_[slot].until) {
        // Remembered because the condition may stop its own routine and the slot may be reused
        // before it returns.
        const uint32_t generation = slots_[slot].generation;
        bool holds = false;
        // Stays true when the condition throws before the next assignment.
        bool failed = true;
        GuardCallback("routine condition", [&] {
            holds = slots_[slot].until();
            failed = false;
        });
        if (!IsCurrent({slot, generation, 0})) return;  // the condition stopped its routine
        if (failed) {
            Finish(slot);
            return;
        }
        if (!holds) {
            QueueConditionCheck(slot);
            return;
        }
        // Cleared before resuming, or the routine's next plain wait would ask this condition
        // again.
        slots_[slot].until = nullptr;
    }
    Resume(slot);
}

void RoutineScheduler::ResumeAfterUpdate() {
    // Collect first: resumed routines queue new waits, which belong to later frames.
    resumeBuffer_.clear();
    std::swap(resumeBuffer_, nextFrame_);
    dueBuffer_.clear();
    deferredBuffer_.clear();
    while (!timed_.empty() && timed_.front().wakeTime <= now_) {
        std::pop_heap(timed_.begin(), timed_.end(), LaterWake);
        const TimedWaiter t = timed_.back();
        timed_.pop_back();
        // A wait that began in this frame resumes in a later one, however short it is.
        (t.waiter.frame < frame_ ? dueBuffer_ : deferredBuffer_).push_back(t);
    }
    for (const TimedWaiter& t : deferredBuffer_) {
        timed_.push_back(t);
        std::push_heap(timed_.begin(), timed_.end(), LaterWake);
    }
    for (const Waiter& w : resumeBuffer_) {
        // A routine started during the updates of frame 10 is stamped 10, so the pass of frame 10
        // puts it back and that of frame 11 resumes it.
        if (w.frame >= frame_) {
            nextFrame_.push_back(w);  // queued during this frame's resume pass: next frame
        } else if (IsCurrent(w)) {
            ResumeIfReady(w.slot);
        }
    }
    for (const TimedWaiter& t : dueBuffer_) {
        // Checked just before each resume, since a routine resumed earlier in the pass may have
        // stopped this one.
        if (IsCurrent(t.waiter)) ResumeIfReady(t.waiter.slot);
    }
}

void RoutineScheduler::ResumeEndOfFrame() {
    std::vector<Waiter> waiting;
    // Swapped out so that a routine waiting for the end of the frame again lands in the next pass
    // and does not disturb this loop.
    std::swap(waiting, endOfFrame_);
    for (const Waiter& w : waiting) {
        if (IsCurrent(w)) Resume(w.slot);
    }
}

}  // namespace sb
