/*
 * Makes mono sounds by calculation. Render runs an oscillator sample by sample, shapes its
 * loudness and filters the result into a Track; Tracks can then be summed, levelled, faded and
 * written as WAV. Nothing is kept between calls, so the same tone and seed give the same samples.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace sb::sound {

namespace {

constexpr float kTwoPi = 6.2831853f;

void PutLe(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

// `phase` counts cycles, so only its fraction matters. `noise` is the generator's state, changed
// only by Noise; it must not be 0, because the shifts would then give 0 for ever.
float Oscillator(Wave wave, float phase, uint32_t& noise) {
    const float p = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return std::sin(p * kTwoPi);
        case Wave::Square:
            return p < 0.5f ? 1.0f : -1.0f;
        case Wave::Saw:
            return 2.0f * p - 1.0f;
        case Wave::Triangle:
            return 4.0f * std::abs(p - 0.5f) - 1.0f;
        case Wave::Noise:
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            // The low 16 bits map 0 to -1 and 65535 to 1.
            return (noise & 0xffff) / 32767.5f - 1.0f;
    }
    return 0;
}

}  // namespace

Track::Track(float seconds)
    : samples_(static_cast<size_t>(std::max(0.0f, seconds) * kSampleRate), 0.0f) {}

void Track::Mix(const Track& other, float atSeconds, float gain) {
    // A start before 0 is moved to 0, with no part of `other` skipped.
    const size_t start = static_cast<size_t>(std::max(0.0f, atSeconds) * kSampleRate);
    for (size_t i = 0; i < other.samples_.size() && start + i < samples_.size(); ++i)
        samples_[start + i] += other.samples_[i] * gain;
}

void Track::Normalise(float peak) {
    float loudest = 0;
    for (float s : samples_) loudest = std::max(loudest, std::abs(s));
    // A silent track has no peak to divide by and stays as it is.
    if (loudest <= 0) return;
    for (float& s : samples_) s *= peak / loudest;
}

void Track::FadeEdges(float seconds) {
    // At most half the track, so the two fades never overlap.
    const size_t n = std::min(samples_.size() / 2, static_cast<size_t>(seconds * kSampleRate));
    for (size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / n;
        samples_[i] *= g;
        samples_[samples_.size() - 1 - i] *= g;
    }
}

bool Track::WriteWav(const std::filesystem::path& file) const {
    std::ofstream out(file, std::ios::binary);
    if (!out) return false;
    const uint32_t dataBytes = static_cast<uint32_t>(samples_.size() * 2);
    out.write("RIFF", 4);
    PutLe(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    PutLe(out, 16, 4);               // format block size
    PutLe(out, 1, 2);                // PCM
    PutLe(out, 1, 2);                // mono
    PutLe(out, kSampleRate, 4);      // samples per second
    PutLe(out, kSampleRate * 2, 4);  // bytes per second
    PutLe(out, 2, 2);                // bytes per frame
    PutLe(out, 16, 2);               // bits per sample
    out.write("data", 4);
    PutLe(out, dataBytes, 4);
    for (float s : samples_) {
        const auto v = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        PutLe(out, static_cast<uint16_t>(v), 2);
    }
    return static_cast<bool>(out);
}

Track Render(const Tone& tone, uint32_t seed) {
    Track track(tone.seconds);
    // The added 1 keeps seed 0 from giving a zero state.
    uint32_t noise = seed * 2654435761u + 1;
    float phase = 0, filtered = 0;
    for (size_t i = 0; i < track.Size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float progress = t / tone.seconds;
        // Exponential glide sounds even across octaves.
        const float hz = tone.from * std::pow(tone.to / tone.from, progress);
        // Adding up the phase keeps the wave unbroken while the pitch moves. A glide from 400 to
        // 160 Hz is at 253 Hz half-way; `from` must not be 0.
        phase += hz / kSampleRate;
        const float attack = tone.attack > 0 ? std::min(1.0f, t / tone.attack) : 1.0f;
        const float decay =
            tone.decay > 0 ? std::exp(-std::max(0.0f, t - tone.attack) * tone.decay) : 1.0f;
        const float raw = Oscillator(tone.wave, phase, noise) * attack * decay * tone.gain;
        // Moves part of the way to the new value each sample: 1 passes the sound through, 0.08
        // closes 8% of the gap and dulls it.
        filtered += (raw - filtered) * tone.brightness;
        track[i] = filtered;
    }
    return track;
}

// Note 69 is 440 Hz and 12 notes up double it, so 45, two octaves down, gives 110 Hz.
float NoteHz(int midiNote) {
    return 440.0f * std::pow(2.0f, (midiNote - 69) / 12.0f);
}

}  // namespace sb::sound
