/*
 * Turns a send track into its wet reverb, one channel at a time. Six combs run side by side on the
 * scaled input, and their sum passes through three all-passes in turn. Delay lines are created for
 * each call, so no sound leaks from one track into the next.
 */
#include "reverb.h"

#include <array>

namespace sb::music {

namespace {

class Comb {
  public:
    explicit Comb(size_t length) : buffer_(length, 0.0f) {}
    float Process(float x, float feedback, float damping) {
        const float out = buffer_[at_];
        // A one-pole low-pass inside the loop: each trip round the buffer loses more treble than
        // bass. The old sample must be read before the new one overwrites its slot.
        store_ = out * (1.0f - damping) + store_ * damping;
        buffer_[at_] = x + store_ * feedback;
        at_ = (at_ + 1) % buffer_.size();
        return out;
    }

  private:
    std::vector<float> buffer_;
    size_t at_ = 0;
    float store_ = 0.0f;
};

class AllPass {
  public:
    explicit AllPass(size_t length) : buffer_(length, 0.0f) {}
    float Process(float x) {
        const float delayed = buffer_[at_];
        // A single 1 comes out as -1 at once, 1 after one buffer length, then 0.5, 0.25 and so on.
        buffer_[at_] = x + delayed * 0.5f;
        at_ = (at_ + 1) % buffer_.size();
        return delayed - x;
    }

  private:
    std::vector<float> buffer_;
    size_t at_ = 0;
};

Samples Channel(const Samples& in, int spread, float feedback, float damping) {
    // Delay lengths of the classic design, scaled from 44.1 kHz (which we run at).
    constexpr std::array<int, 6> kCombs{1116, 1188, 1277, 1356, 1422, 1557};
    constexpr std::array<int, 3> kAllPasses{556, 441, 341};
    std::vector<Comb> combs;
    for (int length : kCombs) combs.emplace_back(static_cast<size_t>(length + spread));
    std::vector<AllPass> allPasses;
    for (int length : kAllPasses) allPasses.emplace_back(static_cast<size_t>(length + spread));
    Samples out(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        // Each comb can build up by 1 / (1 - feedback), about 11 at feedback 0.91, and six are
        // summed, so the input is lowered first.
        const float x = in[i] * 0.05f;
        float sum = 0.0f;
        for (Comb& comb : combs) sum += comb.Process(x, feedback, damping);
        for (AllPass& pass : allPasses) sum = pass.Process(sum);
        out[i] = sum;
    }
    return out;
}

}  // namespace

// For arguments in 0..1 feedback stays within 0.7..0.98; at 1 or more the combs would not die
// away.
Reverb::Reverb(float size, float damping)
    : feedback_(0.7f + 0.28f * size), damping_(0.2f + 0.6f * damping) {}

StereoTrack Reverb::Process(const StereoTrack& send) const {
    StereoTrack wet(send.Seconds());
    wet.Left() = Channel(send.Left(), 0, feedback_, damping_);
    wet.Right() = Channel(send.Right(), 23, feedback_, damping_);
    return wet;
}

}  // namespace sb::music
