/*
 * Renders each voice sample by sample into a buffer it returns and keeps nothing between calls, so
 * equal arguments give equal sound. Typically a voice sizes its buffer with FramesOf, runs
 * oscillators or Noise through a local Svf, and shapes the result with Envelope or an exponential
 * decay. Oscillators and filters carry state from sample to sample, so the loops must run forwards
 * and call each of them once per sample.
 */
#include "instruments.h"

#include <cmath>

#include "svf.h"

namespace sb::music {

namespace {

constexpr float kTwoPi = 6.28318531f;

// A 32-bit xorshift generator. Zero is a state it can never leave; the added 1 makes seed 0 start
// at state 1 instead.
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

  private:
    uint32_t state_;
};

/// Band-limited saw (polyBLEP), phase in 0..1.
float Blep(float t, float dt) {
    // Just after the wrap the correction climbs from -1 at t = 0 to 0 at t = dt; the second branch
    // rises from 0 towards 1 over the last dt before it. Saw subtracts this, so at phase 0 it
    // gives -1 - (-1) = 0, the middle of the jump. More than one step from the wrap the waveform
    // is left alone.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

class Saw {
  public:
    float Next(float hz) {
        const float dt = hz / kRate;
        const float out = 2.0f * phase_ - 1.0f - Blep(phase_, dt);
        phase_ += dt;
        // One subtraction is enough as long as hz stays below kRate, which keeps dt under 1.
        if (phase_ >= 1.0f) phase_ -= 1.0f;
        return out;
    }
    void SetPhase(float p) { phase_ = p; }

  private:
    float phase_ = 0.0f;
};

class Square {
  public:
    float Next(float hz) {
        const float dt = hz / kRate;
        float out = phase_ < 0.5f ? 1.0f : -1.0f;
        out += Blep(phase_, dt);
        // The square falls at half phase, so the phase is turned by half to put that edge at
        // Blep's wrap point. The rise is corrected by adding and the fall by subtracting, because
        // the two jumps have opposite signs.
        float shifted = phase_ + 0.5f;
        if (shifted >= 1.0f) shifted -= 1.0f;
        out -= Blep(shifted, dt);
        phase_ += dt;
        if (phase_ >= 1.0f) phase_ -= 1.0f;
        return out;
    }

  private:
    float phase_ = 0.0f;
};

size_t FramesOf(double seconds) {
    // A negative length becomes an empty buffer; converting a negative double to an unsigned type
    // would be undefined.
    return static_cast<size_t>(std::max(0.0, seconds) * kRate);
}

/// Attack, then hold at full until `release` before the end, then a linear release.
float Envelope(size_t i, size_t n, double attack, double release) {
    const double t = static_cast<double>(i) / kRate;
    const double left = static_cast<double>(n - i) / kRate;
    double g = 1.0;
    if (t < attack) g = t / attack;
    // A note too short for both ramps takes the lower one and never reaches full: attack 0.6 and
    // release 0.8 over 1 second cross near 0.43 s at about 0.71. The subtraction above is
    // unsigned, so i must not exceed n.
    if (left < release) g = std::min(g, left / release);
    return static_cast<float>(g);
}

/// High-passed noise dying away at `decay` (1 / seconds): cymbals.
Samples DecayingHiss(double seconds, float cutoff, float resonance, float decay, float gain,
                     uint32_t seed) {
    Samples out(FramesOf(seconds));
    Noise noise(seed);
    Svf filter;
    filter.Set(cutoff, resonance);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        out[i] = filter.Process(noise.Next()).high * std::exp(-t * decay) * gain;
    }
    return out;
}

}  // namespace

float MidiHz(float note) {
    // Note 69 is 440 Hz and 12 notes double it, so 57 gives 220 Hz. Fractional notes work too.
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

Samples Kick(float punch) {
    Samples out(FramesOf(0.45));
    float phase = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float hz = 45.0f + 110.0f * std::exp(-t * 28.0f);
        // The pitch drops from 155 Hz towards 45 Hz, so the phase is summed step by step.
        // Computing it as hz * t would apply the current pitch to the whole past and bend the
        // sweep.
        phase += hz / kRate;
        const float body = std::sin(kTwoPi * phase) * std::exp(-t * 7.5f);
        // The click is a decaying offset, not an oscillation: it starts at `punch` while the sine
        // is still near zero, and is down to 37 % after 2.5 ms.
        const float click = std::exp(-t * 400.0f) * punch;
        out[i] = std::tanh((body + click) * 1.6f) * 0.9f;
    }
    return out;
}

Samples Snare(uint32_t seed) {
    Samples out(FramesOf(0.28));
    Noise noise(seed);
    Svf filter;
    filter.Set(3500.0f, 0.3f);
    float phase = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        phase += (190.0f - 40.0f * t) / kRate;
        // The tone decays almost twice as fast as the rattle, so the hit starts pitched and ends
        // as noise.
        const float tone = std::sin(kTwoPi * phase) * std::exp(-t * 30.0f) * 0.6f;
        const float rattle = filter.Process(noise.Next()).band * std::exp(-t * 16.0f) * 1.6f;
        out[i] = tone + rattle;
    }
    return out;
}

Samples Hat(bool open, uint32_t seed) {
    return DecayingHiss(open ? 0.35 : 0.06, 8000.0f, 0.2f, open ? 9.0f : 70.0f, 0.5f, seed);
}

Samples Crash(uint32_t seed) {
    return DecayingHiss(2.5, 5000.0f, 0.1f, 1.6f, 0.45f, seed);
}

Samples Riser(double seconds, uint32_t seed) {
    Samples out(FramesOf(seconds));
    Noise noise(seed);
    Svf filter;
    for (size_t i = 0; i < out.size(); ++i) {
        const float progress = static_cast<float>(i) / static_cast<float>(out.size());
        filter.Set(300.0f + 7000.0f * progress * progress, 0.6f);
        // There is no release: gain and cutoff peak on the last sample, so the sound must end
        // where the next section starts. Halfway through, the square is 0.25, giving 2050 Hz and a
        // gain of 0.175.
        out[i] = filter.Process(noise.Next()).band * progress * progress * 0.7f;
    }
    return out;
}

Samples Bass(float hz, double seconds, float brightness) {
    Samples out(FramesOf(seconds));
    Saw saw;
    Square sub;
    Svf filter;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // At brightness 0.5 the cutoff starts at 7 times the note's frequency and settles towards
        // 2 times, so the timbre follows the pitch.
        const float cutoff = hz * (2.0f + brightness * 10.0f * std::exp(-t * 9.0f));
        filter.Set(cutoff, 0.35f);
        const float raw = saw.Next(hz) * 0.7f + sub.Next(hz * 0.5f) * 0.35f;
        out[i] = std::tanh(filter.Process(raw).low * 1.4f) * Envelope(i, out.size(), 0.004, 0.03);
    }
    return out;
}

Samples Pluck(float hz, double seconds, float brightness) {
    // The extra quarter second lets a note ring on under the ones that follow it.
    Samples out(FramesOf(seconds + 0.25));
    Saw saw;
    Square square;
    Svf filter;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        filter.Set(hz * (1.5f + brightness * 14.0f * std::exp(-t * 14.0f)), 0.4f);
        const float raw = saw.Next(hz) * 0.5f + square.Next(hz * 1.002f) * 0.3f;
        out[i] =
            filter.Process(raw).low * std::exp(-t * 7.0f) * Envelope(i, out.size(), 0.002, 0.05);
    }
    return out;
}

Samples Lead(float hz, double seconds, float brightness) {
    // The added time equals the release below, so the note holds full level for the `seconds`
    // asked and fades after them. Pad does the same with 0.8.
    Samples out(FramesOf(seconds + 0.12));
    Saw a;
    Saw b;
    b.SetPhase(0.37f);
    Svf filter;
    filter.Set(1400.0f + 3600.0f * brightness, 0.25f);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Vibrato depth is zero for 0.18 s, then grows over a third of a second to 0.6 %, about 10
        // cents.
        const float depth = std::min(1.0f, std::max(0.0f, t - 0.18f) * 3.0f) * 0.006f;
        const float vibrato = 1.0f + depth * std::sin(kTwoPi * 5.2f * t);
        const float raw = a.Next(hz * vibrato * 1.004f) + b.Next(hz * vibrato * 0.996f);
        out[i] = filter.Process(raw * 0.5f).low * Envelope(i, out.size(), 0.012, 0.12);
    }
    return out;
}

Samples Pad(float hz, double seconds, float detuneCents, uint32_t seed) {
    Samples out(FramesOf(seconds + 0.8));
    Saw voices[3];
    Noise start(seed);
    for (Saw& v : voices) v.SetPhase((start.Next() + 1.0f) * 0.5f);
    // 1200 cents make an octave, so 12 cents give a ratio near 1.007; the outer voices sit that
    // far below and above the middle one.
    const float spread = std::pow(2.0f, detuneCents / 1200.0f);
    const float ratios[3] = {1.0f / spread, 1.0f, spread};
    Svf filter;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        filter.Set(700.0f + 500.0f * std::sin(kTwoPi * 0.11f * t + seed), 0.15f);
        float raw = 0.0f;
        for (int v = 0; v < 3; ++v) raw += voices[v].Next(hz * ratios[v]);
        out[i] = filter.Process(raw / 3.0f).low * Envelope(i, out.size(), 0.6, 0.8);
    }
    return out;
}

Samples Bell(float hz, double seconds) {
    Samples out(FramesOf(seconds + 2.0));
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The modulation fades faster than the loudness, so the strike is bright and the tail
        // nears a pure sine.
        const float index = 1.6f * std::exp(-t * 3.0f);
        const float modulator = std::sin(kTwoPi * hz * 3.5f * t) * index;
        out[i] = std::sin(kTwoPi * hz * t + modulator) * std::exp(-t * 1.3f) *
                 Envelope(i, out.size(), 0.003, 0.3);
    }
    return out;
}

Samples Drone(float hz, double seconds) {
    Samples out(FramesOf(seconds));
    Saw a;
    Saw b;
    Svf filter;
    filter.Set(hz * 3.0f, 0.5f);
    for (size_t i = 0; i < out.size(); ++i) {
        const float raw =
            a.Next(hz) + b.Next(hz * 1.006f) + std::sin(kTwoPi * hz * 0.5f * i / kRate);
        // Both ramps lie inside `seconds`, so a drone shorter than 4 seconds never reaches full
        // level.
        out[i] = filter.Process(raw * 0.4f).low * Envelope(i, out.size(), 2.0, 2.0);
    }
    return out;
}

}  // namespace sb::music
