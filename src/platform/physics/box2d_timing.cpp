#include "platform/physics/box2d_timing.h"

#include <box2d/b2_timer.h>

#include <chrono>

namespace sb {

namespace {

// Per thread, as a step runs on one: a world stepped untimed on another thread (a test's
// engine beside a benchmark's) keeps its own state. The library is loaded with the program,
// so the flag can sit at a fixed place in the thread's block instead of being looked up at
// each of Box2D's million calls in a story.
__attribute__((tls_model("initial-exec"))) thread_local bool timing = false;

using Clock = std::chrono::steady_clock;

unsigned long long Now() {
    return static_cast<unsigned long long>(Clock::now().time_since_epoch().count());
}

}  // namespace

Box2dTiming::Box2dTiming(bool timed) : saved_(timing) {
    timing = timed;
}

Box2dTiming::~Box2dTiming() {
    timing = saved_;
}

bool Box2dTiming::On() {
    return timing;
}

}  // namespace sb

// Box2D's timer, for the library's calls too (see Box2dTiming). The start is kept in the
// first field as the steady clock's count; 0 means a timer started while untimed.
void b2Timer::Reset() {
    m_start_sec = sb::timing ? sb::Now() : 0;
    m_start_usec = 0;
}

float b2Timer::GetMilliseconds() const {
    if (m_start_sec == 0 || !sb::timing) return 0.0f;
    const sb::Clock::duration elapsed(static_cast<sb::Clock::rep>(sb::Now() - m_start_sec));
    return std::chrono::duration<float, std::milli>(elapsed).count();
}
