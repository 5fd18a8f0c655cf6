/*
 * Makes audio clips from WAV bytes, Ogg Vorbis files, samples in memory or a decoder that runs
 * later. The file loaders keep the format, the length and the path but no samples, while the
 * in-memory makers supply samples through Samples(). Clips are filled in while still private to
 * their maker and are then shared as const, so the late decoding works on mutable members behind a
 * once-flag. A scene field gets its clip through the mixer's LoadClip, which calls Load for a name
 * it has not loaded yet.
 */
#include "platform/audio/audio_clip.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/audio/audio_mixer.h"
#include "platform/core/engine.h"
#include "platform/scene/field_reader.h"
#include "platform/services/asset_files.h"

namespace sb {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
// This format names its real sample type in an extension of the chunk, which is not read here; the
// length depends on the block size alone.
constexpr uint16_t kFormatExtensible = 0xFFFE;

// WAV numbers are little-endian, and building them byte by byte gives the same result on any host:
// 44 AC 00 00 (hex) reads as 44100. The caller must make sure four bytes exist at `at`.
uint32_t ReadU32(std::span<const uint8_t> b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}
uint16_t ReadU16(std::span<const uint8_t> b, size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
}
// Compares exactly four bytes without a length check, so the caller must have tested the range.
bool TagIs(std::span<const uint8_t> b, size_t at, const char* tag) {
    return b[at] == tag[0] && b[at + 1] == tag[1] && b[at + 2] == tag[2] && b[at + 3] == tag[3];
}

// The parts of the "fmt " chunk that are used, in file order. The byte rate, at offset 8 of the
// chunk, is skipped.
struct WavFormat {
    uint16_t format = 0;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
};

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::FromWav(std::string name,
                                                    std::span<const uint8_t> bytes,
                                                    std::string& error) {
    // The size test comes first because both tag checks read within these 12 bytes. The length
    // stored in between is ignored.
    if (bytes.size() < 12 || !TagIs(bytes, 0, "RIFF") || !TagIs(bytes, 8, "WAVE")) {
        error = "not a RIFF/WAVE file";
        return nullptr;
    }
    WavFormat fmt;
    bool haveFormat = false;
    std::optional<size_t> dataBytes;
    // Walks the chunks, each a four-byte tag and a four-byte size before its body. The condition
    // guarantees a whole header, so `body` never passes the end and the subtraction below cannot
    // wrap.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = ReadU32(bytes, at + 4);
        const size_t body = at + 8;
        // Streaming writers leave the size unset; what is in the file is what there is.
        const size_t available = std::min<size_t>(size, bytes.size() - body);
        if (TagIs(bytes, at, "fmt ")) {
            // The fields read below reach up to byte 16 of the body, so a chunk cut off earlier is
            // refused.
            if (available < 16) {
                error = "the \"fmt \" chunk is too short";
                return nullptr;
            }
            fmt = {ReadU16(bytes, body), ReadU16(bytes, body + 2), ReadU32(bytes, body + 4),
                   ReadU16(bytes, body + 12), ReadU16(bytes, body + 14)};
            haveFormat = true;
        } else if (TagIs(bytes, at, "data")) {
            dataBytes = available;
            // A "data" chunk ahead of the "fmt " chunk does not end the walk, as the format is
            // still needed.
            if (haveFormat) break;
        }
        // Steps by the declared size, not the available one, so a chunk that claims more than the
        // file holds ends the loop. A 16-byte body at 20 leads to 36; a 5-byte body at 20 leads to
        // 26.
        at = body + size + (size & 1u);  // chunks are padded to an even length
        if (at < body) break;            // size overflowed the offset
    }
    if (!haveFormat) {
        error = "no \"fmt \" chunk";
        return nullptr;
    }
    if (!dataBytes) {
        error = "no \"data\" chunk";
        return nullptr;
    }
    if (fmt.format != kFormatPcm && fmt.format != kFormatFloat && fmt.format != kFormatExtensible) {
        error = "unsupported sample format " + std::to_string(fmt.format);
        return nullptr;
    }
    // The block size and the sample rate are divisors below, so zero must not get through.
    if (fmt.channels == 0 || fmt.sampleRate == 0 || fmt.blockAlign == 0) {
        error = "zero channels, sample rate or block size";
        return nullptr;
    }
    if (fmt.sampleRate > static_cast<uint32_t>(INT_MAX)) {
        error = "sample rate " + std::to_string(fmt.sampleRate) + " is out of range";
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->sampleRate_ = static_cast<int>(fmt.sampleRate);
    clip->channels_ = fmt.channels;
    clip->bitsPerSample_ = fmt.bitsPerSample;
    // A block holds one sample for each channel, and an incomplete last block is dropped. With
    // 4-byte blocks, 176400 data bytes are 44100 frames, which at 44100 Hz last one second.
    clip->sampleFrames_ = *dataBytes / fmt.blockAlign;
    clip->length_ = static_cast<float>(static_cast<double>(clip->sampleFrames_) / fmt.sampleRate);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::LoadWav(std::string name,
                                                    const std::filesystem::path& file,
                                                    std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return nullptr;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    auto parsed = FromWav(std::move(name), bytes, error);
    if (!parsed) {
        error = file.string() + ": " + error;
        return nullptr;
    }
    // Casting const away is allowed because FromWav created the object as non-const, and nobody
    // else holds it yet.
    auto clip = std::const_pointer_cast<AudioClip>(parsed);
    clip->file_ = file;
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, int sampleRate,
                                                        int channels,
                                                        std::vector<int16_t> samples) {
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    // Rate and channel count are raised to at least 1, since both are used as divisors below.
    clip->sampleRate_ = std::max(1, sampleRate);
    clip->channels_ = std::max(1, channels);
    clip->bitsPerSample_ = 16;
    // Counted before the samples are moved away. Only whole frames count: five values in two
    // channels make two frames.
    clip->sampleFrames_ = samples.size() / static_cast<size_t>(clip->channels_);
    clip->length_ =
        static_cast<float>(static_cast<double>(clip->sampleFrames_) / clip->sampleRate_);
    clip->samples_ = std::move(samples);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::FromDecoder(
    std::string name, int sampleRate, int channels, size_t sampleFrames,
    std::function<std::vector<int16_t>()> decode) {
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->sampleRate_ = std::max(1, sampleRate);
    clip->channels_ = std::max(1, channels);
    clip->bitsPerSample_ = 16;
    clip->sampleFrames_ = sampleFrames;
    clip->length_ = static_cast<float>(static_cast<double>(sampleFrames) / clip->sampleRate_);
    // A non-null `pending_` is what tells Samples() that there is something to decode. The decoder
    // itself does not run here.
    clip->pending_ = std::make_unique<PendingSamples>();
    clip->pending_->decode = std::move(decode);
    return clip;
}

// Threads that ask at the same time wait for a single decode and then see the same vector. If the
// decoder throws, the once-flag stays unset and the next call tries again.
const std::vector<int16_t>& AudioClip::Samples() const {
    if (pending_) {
        std::call_once(pending_->once, [this] {
            samples_ = pending_->decode();
            // Keeps the samples in step with the length announced earlier. For 100 stereo frames
            // the target is 200 values: 180 decoded values gain 20 zeros, and 230 lose the last
            // 30.
            samples_.resize(sampleFrames_ * static_cast<size_t>(channels_), 0);
            // Frees the decoder and whatever it captured, which is not needed again.
            pending_->decode = nullptr;
        });
    }
    return samples_;
}

std::shared_ptr<const AudioClip> AudioClip::LoadOgg(std::string name,
                                                    const std::filesystem::path& file,
                                                    std::string& error) {
    OggVorbis_File vorbis;
    if (ov_fopen(file.string().c_str(), &vorbis) != 0) {
        error = file.string() + ": not an Ogg Vorbis file";
        return nullptr;
    }
    const vorbis_info* info = ov_info(&vorbis, -1);
    // The -1 asks for the total over the whole file. An error comes back as a negative number,
    // which the frames > 0 test below also rejects.
    const ogg_int64_t frames = ov_pcm_total(&vorbis, -1);
    const bool usable = info && info->channels > 0 && info->rate > 0 && frames > 0;
    auto clip = std::make_shared<AudioClip>();
    if (usable) {
        clip->name_ = std::move(name);
        clip->file_ = file;
        clip->sampleRate_ = static_cast<int>(info->rate);
        clip->channels_ = info->channels;
        clip->bitsPerSample_ = 16;  // what the decoder hands out
        clip->sampleFrames_ = static_cast<size_t>(frames);
        clip->length_ = static_cast<float>(static_cast<double>(frames) / info->rate);
    }
    // Closes the file on both paths. `info` points into the decoder's state, so everything taken
    // from it had to be copied before this.
    ov_clear(&vorbis);
    if (!usable) {
        error = file.string() + ": an Ogg Vorbis stream without samples";
        return nullptr;
    }
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::Load(std::string name,
                                                 const std::filesystem::path& file,
                                                 std::string& error) {
    if (file.extension() == ".ogg") return LoadOgg(std::move(name), file, error);
    return LoadWav(std::move(name), file, error);
}

void FieldCodec<AudioClipHandle>::Read(AudioClipHandle& out, const FieldReader& in) {
    out.reset();
    if (in.IsNull()) return;
    const std::string name = in.AsString();
    std::string error;
    // Going through the mixer lets fields that name the same clip share one object.
    out = in.Owner().GetEngine().Service<AudioMixer>().LoadClip(name, error);
    if (!out) ReportAssetError(in, error);
}

}  // namespace sb
