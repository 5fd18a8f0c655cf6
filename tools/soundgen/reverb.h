#pragma once

#include <vector>

#include "stereo_track.h"

namespace sb::music {

/// A small hall: parallel damped comb filters into series all-passes, tuned apart per channel
/// for width. Process returns the wet signal only.
class Reverb {
  public:
    /// `size` 0..1 sets the decay, `damping` 0..1 how fast the highs die.
    Reverb(float size, float damping);
    StereoTrack Process(const StereoTrack& send) const;

  private:
    float feedback_;
    float damping_;
};

}  // namespace sb::music
