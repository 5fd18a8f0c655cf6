#pragma once

#include "platform/core/component.h"

namespace sb {

/// Applies the player's stored settings when the global object is created, so that they hold
/// from the first frame of a run and not only once a settings panel has started: "Volume" to
/// the master volume, "MusicVolume" to the music player's source, "Graphics" (0 to 3) to the
/// quality level. A key that is missing or holds an unusable value leaves its setting as it is.
/// Place it after the MusicManager on the same object, so that the music player exists.
class StoredSettings : public Component {
  public:
    void Awake() override;
};

}  // namespace sb
