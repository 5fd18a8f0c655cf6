#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace sb::music {

/// Music is made at CD rate, in stereo.
constexpr int kRate = 44100;

using Samples = std::vector<float>;

/// A stereo piece of music being built, samples in -1..1 once finished.
class StereoTrack {
  public:
    explicit StereoTrack(double seconds);
    size_t Frames() const { return left_.size(); }
    double Seconds() const { return static_cast<double>(left_.size()) / kRate; }
    Samples& Left() { return left_; }
    Samples& Right() { return right_; }
    const Samples& Left() const { return left_; }
    const Samples& Right() const { return right_; }

    /// Adds a mono sound from `atSeconds`, at `gain`, placed by `pan` (-1 left to 1 right,
    /// equal power); what runs past the end is cut off.
    void Mix(const Samples& mono, double atSeconds, float gain, float pan = 0.0f);
    /// Adds another track sample by sample, at `gain`.
    void Mix(const StereoTrack& other, float gain);

    float Peak() const;
    /// Root mean square over both channels.
    float Rms() const;
    void Scale(float gain);
    /// Fades the last `seconds` out to silence.
    void FadeOut(double seconds);

    /// 16-bit stereo PCM; false when the file cannot be written.
    bool WriteWav(const std::filesystem::path& file) const;
    /// Ogg Vorbis at the encoder's quality `quality` (-0.1 to 1); false when the file cannot be
    /// written or the encoder refuses.
    bool WriteOgg(const std::filesystem::path& file, float quality, const std::string& title) const;

  private:
    Samples left_;
    Samples right_;
};

}  // namespace sb::music
