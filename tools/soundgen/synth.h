#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace sb::sound {

constexpr int kSampleRate = 22050;

/// A mono sound being built, samples in -1..1.
class Track {
  public:
    explicit Track(float seconds);
    size_t Size() const { return samples_.size(); }
    float Seconds() const { return static_cast<float>(samples_.size()) / kSampleRate; }
    float& operator[](size_t i) { return samples_[i]; }
    /// Adds `other` starting at `atSeconds`, scaled by `gain` (past the end is cut off).
    void Mix(const Track& other, float atSeconds, float gain = 1.0f);
    /// Scales so that the loudest sample reaches `peak`.
    void Normalise(float peak = 0.9f);
    /// Fades the first and last `seconds` so that the sound starts and ends at rest.
    void FadeEdges(float seconds);
    /// Writes a 16-bit PCM WAV file; false when the file cannot be written.
    bool WriteWav(const std::filesystem::path& file) const;

  private:
    std::vector<float> samples_;
};

enum class Wave { Sine, Square, Saw, Triangle, Noise };

/// One tone: frequency glides from `from` to `to` Hz, loudness follows an attack / decay shape.
struct Tone {
    Wave wave = Wave::Sine;
    float from = 440;
    float to = 440;
    float seconds = 0.2f;
    float attack = 0.005f;
    /// How fast the tone dies after the attack (1 / seconds); 0 holds it until the end.
    float decay = 8.0f;
    float gain = 1.0f;
    /// One-pole low-pass on the result, 0..1 (1 = no filtering).
    float brightness = 1.0f;
};

Track Render(const Tone& tone, uint32_t seed = 1);

float NoteHz(int midiNote);

}  // namespace sb::sound
