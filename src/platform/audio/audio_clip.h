#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/scene/field_codec.h"

namespace sb {

/// A sound asset: a PCM or float WAV file or an Ogg Vorbis file under assets/audio/. Headless
/// play only needs its length; the samples stay in the file for a sound back end to stream.
class AudioClip {
  public:
    /// Parses a WAV file's header. Returns null and sets `error` for anything that is not a
    /// RIFF/WAVE file with a usable "fmt " and "data" chunk.
    static std::shared_ptr<const AudioClip> FromWav(std::string name,
                                                    std::span<const uint8_t> bytes,
                                                    std::string& error);
    static std::shared_ptr<const AudioClip> LoadWav(std::string name,
                                                    const std::filesystem::path& file,
                                                    std::string& error);
    /// A clip made in memory (a video's sound track): 16-bit samples, channels interleaved.
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, int sampleRate,
                                                        int channels, std::vector<int16_t> samples);
    /// A clip made in memory whose length is known before its samples: `decode` makes them when
    /// they are first asked for (by a sound back end; headless play never asks), and they are
    /// cut or filled with silence to `sampleFrames`, so the length holds whatever it gives.
    static std::shared_ptr<const AudioClip> FromDecoder(
        std::string name, int sampleRate, int channels, size_t sampleFrames,
        std::function<std::vector<int16_t>()> decode);
    /// Reads an Ogg Vorbis file's headers and its length (the last page's sample position).
    /// Returns null and sets `error` for anything libvorbisfile cannot open or that holds no
    /// samples.
    static std::shared_ptr<const AudioClip> LoadOgg(std::string name,
                                                    const std::filesystem::path& file,
                                                    std::string& error);
    /// LoadOgg for a ".ogg" file, LoadWav for anything else.
    static std::shared_ptr<const AudioClip> Load(std::string name,
                                                 const std::filesystem::path& file,
                                                 std::string& error);

    const std::string& Name() const { return name_; }
    /// Length in seconds.
    float Length() const { return length_; }
    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    int BitsPerSample() const { return bitsPerSample_; }
    size_t SampleFrames() const { return sampleFrames_; }
    /// The file it came from; empty for clips made in memory.
    const std::filesystem::path& File() const { return file_; }
    /// The samples of a clip made in memory; empty for clips read from a file.
    const std::vector<int16_t>& Samples() const;

  private:
    std::string name_;
    std::filesystem::path file_;
    float length_ = 0.0f;
    int sampleRate_ = 0;
    int channels_ = 0;
    int bitsPerSample_ = 0;
    size_t sampleFrames_ = 0;
    /// Made by Samples() the first time it is called, for a clip FromDecoder.
    struct PendingSamples {
        std::once_flag once;
        std::function<std::vector<int16_t>()> decode;
    };
    mutable std::unique_ptr<PendingSamples> pending_;
    mutable std::vector<int16_t> samples_;
};

/// A clip as a scene field holds it; null when the field is unset or the file failed to load.
using AudioClipHandle = std::shared_ptr<const AudioClip>;

/// A clip field: the clip's name (the file name under assets/audio/ or assets/audio/music/
/// without ".wav" or ".ogg"), or null.
/// A missing or damaged file logs an error naming it and leaves the field null.
template <>
struct FieldCodec<AudioClipHandle> {
    static void Read(AudioClipHandle& out, const FieldReader& in);
};

}  // namespace sb
