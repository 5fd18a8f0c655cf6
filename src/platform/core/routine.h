#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace sb {

class RoutineScheduler;

/// A timed routine: a coroutine that waits one frame, until the end of the frame or a number
/// of seconds of game time, and then goes on. Start it with Component::StartRoutine; it then
/// belongs to that component and stops when the component or its object is destroyed or its
/// object is deactivated.
///
///     Routine Blink() {
///         co_await Wait::Seconds(0.2f);
///         sprite->enabled = true;
///     }
class Routine {
  public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        uint32_t slot = 0;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Hands the coroutine over to the scheduler.
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

  private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

/// Identifies a started routine, for stopping it; stays safe to use after the routine ended.
struct RoutineHandle {
    uint32_t slot = UINT32_MAX;
    uint32_t generation = 0;
    bool IsSet() const { return slot != UINT32_MAX; }
};

namespace Wait {

/// Resumes in the next frame, after that frame's updates.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};

/// Resumes at the end of the current frame (after drawing).
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};

/// Resumes once this many seconds of game time have passed (frozen while time scale is 0),
/// never earlier than the next frame.
struct Seconds {
    float seconds = 0.0f;
    explicit Seconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};

/// Resumes once `condition` holds: at once when it holds already, otherwise it is asked again
/// after each frame's updates or, with an interval, every `intervalSeconds` of game time
/// (frozen while time scale is 0). A condition that throws ends the routine.
///
///     co_await Wait::Until([] { return GlobalController::instance != nullptr; }, 0.1f);
struct Until {
    std::function<bool()> condition;
    float intervalSeconds = 0.0f;
    explicit Until(std::function<bool()> holds, float interval = 0.0f)
        : condition(std::move(holds)), intervalSeconds(interval) {}
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle handle);
    void await_resume() const noexcept {}
};

}  // namespace Wait
}  // namespace sb
