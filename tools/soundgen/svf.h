#pragma once

#include <algorithm>
#include <cmath>

#include "stereo_track.h"

namespace sb::music {

/// A state-variable filter (trapezoidal, so it stays stable while its cutoff moves every
/// sample): low-, band- and high-pass outputs of one input.
class Svf {
  public:
    struct Out {
        float low, band, high;
    };
    /// `cutoffHz` is kept below the Nyquist rate; `resonance` 0 (none) to about 0.95.
    void Set(float cutoffHz, float resonance) {
        const float hz = std::clamp(cutoffHz, 20.0f, kRate * 0.45f);
        g_ = std::tan(3.14159265f * hz / kRate);
        k_ = 2.0f - 2.0f * std::clamp(resonance, 0.0f, 0.97f);
    }
    Out Process(float x) {
        const float high = (x - (k_ + g_) * s1_ - s2_) / (1.0f + g_ * (k_ + g_));
        const float band = g_ * high + s1_;
        const float low = g_ * band + s2_;
        s1_ = g_ * high + band;
        s2_ = g_ * band + low;
        return {low, band, high};
    }

  private:
    float g_ = 0.1f;
    float k_ = 2.0f;
    float s1_ = 0.0f;
    float s2_ = 0.0f;
};

}  // namespace sb::music
