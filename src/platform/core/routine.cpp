/*
 * Connects coroutines to their scheduler: a co_await in a routine ends in one of the await_suspend
 * functions below, which queue the routine's slot with the scheduler named in its promise.
 * RoutineScheduler::Start fills in both promise fields before the first resume, so a routine must
 * be started through it.
 */
#include "platform/core/routine.h"

#include <exception>
#include <string>

#include "platform/core/log.h"
#include "platform/core/routine_scheduler.h"

namespace sb {

void Routine::promise_type::unhandled_exception() {
    // A failing routine ends; the failure stays inside its component.
    try {
        // Rethrown to sort it by type; nothing escapes, so the coroutine reaches its final suspend
        // point.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("routine failed: ") + e.what());
    } catch (...) {
        Log::Error("routine failed");
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        // The frame held so far would leak otherwise.
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

namespace Wait {

void NextFrame::await_suspend(Routine::Handle handle) const {
    handle.promise().scheduler->WaitNextFrame(handle.promise().slot);
}

void EndOfFrame::await_suspend(Routine::Handle handle) const {
    handle.promise().scheduler->WaitEndOfFrame(handle.promise().slot);
}

void Seconds::await_suspend(Routine::Handle handle) const {
    handle.promise().scheduler->WaitSeconds(handle.promise().slot, seconds);
}

void Until::await_suspend(Routine::Handle handle) {
    handle.promise().scheduler->WaitUntil(handle.promise().slot, std::move(condition),
                                          intervalSeconds);
}

}  // namespace Wait
}  // namespace sb
