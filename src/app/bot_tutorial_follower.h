#pragma once

#include "platform/core/math.h"

namespace sb {

class BotControls;
class Tutorial;

/// How the autoplay bot takes a tutorial prompt: it reads it for a moment, then uses the control
/// drawn in gold (presses the reload or switch button, pushes the movement joystick, aims the
/// shooting one); for the prompts that light nothing up (the bench keeps the movement joystick
/// bright, the first enemies dim everything) it moves, or turns toward `toward` without firing.
class BotTutorialFollower {
  public:
    /// Seconds of game time a prompt is read before the bot acts on it.
    static constexpr double kReadSeconds = 1.0;

    explicit BotTutorialFollower(BotControls& controls) : controls_(controls) {}

    /// True while a prompt is up (the bot then does nothing else); `now` is game time.
    bool Follow(const Tutorial* tutorial, Vector2 toward, double now);

  private:
    BotControls& controls_;
    /// Game time the current prompt was first seen; negative while none is up.
    double seenAt_ = -1.0;
};

}  // namespace sb
