#pragma once

#include <chrono>

namespace sb {

/// Holds the window's loop to a steady frame rate on the real clock. The simulation itself
/// always advances by the fixed frame time, so a slow machine plays slower instead of
/// taking bigger steps.
class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;

    explicit FramePacer(double framesPerSecond = 60.0);
    /// Seconds of simulation per frame (1/60).
    float FrameTime() const { return static_cast<float>(period_.count()); }
    /// Sleeps until the next frame is due. After a long stall (a dragged window, a debugger)
    /// the schedule restarts from now rather than rushing to catch up.
    void WaitForNextFrame();
    /// Frames whose deadline had already passed when they were waited for.
    long LateFrames() const { return lateFrames_; }

  private:
    std::chrono::duration<double> period_;
    Clock::time_point next_;
    long lateFrames_ = 0;
};

}  // namespace sb
