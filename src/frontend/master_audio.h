#pragma once

#include "platform/core/component.h"

namespace sb {

/// Sets the overall (master) volume from the value stored under "MasterVolume" before the
/// first frame. With no such value, or one that is not a finite number, the master volume is
/// left as it is: nothing in the game writes that key, so reading a missing one as 0 would
/// mute every scene that holds this component.
class MasterAudio : public Component {
  public:
    /// The master volume this component applied (or found in place, when nothing was stored).
    float volume = 0.0f;

    void Start() override;
    /// Sets the master volume to `value` (a non-finite one is ignored); nothing is stored and
    /// `volume` is not changed.
    void UpdateVolume(float value);
};

}  // namespace sb
