/*
 * Keeps a schedule of deadlines one period apart, so a slightly late frame shortens the next wait
 * instead of shifting the schedule.
 */
#include "platform/sdl/frame_pacer.h"

#include <thread>

namespace sb {

namespace {

constexpr int kMaxFramesBehind = 8;

}  // namespace

FramePacer::FramePacer(double framesPerSecond)
    : period_(1.0 / framesPerSecond), next_(Clock::now()) {}

void FramePacer::WaitForNextFrame() {
    next_ += std::chrono::duration_cast<Clock::duration>(period_);
    const auto now = Clock::now();
    if (now >= next_) {
        ++lateFrames_;
        // At 60 frames per second this is about 133 ms late; smaller delays are caught up.
        if (now - next_ > period_ * kMaxFramesBehind) next_ = now;
        return;
    }
    std::this_thread::sleep_until(next_);
}

}  // namespace sb
