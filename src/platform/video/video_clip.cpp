/*
 * Holds a video file by name and path and reads it lazily, keeping each result so that the work is
 * done once. Open looks at the signature only; the first question about size, length or validity
 * goes through Read, which makes a decoder, on the recorded facts if they match and else on the
 * file, and copies its figures. That decoder waits in firstDecoder_ until OpenDecoder gives it
 * away. Sound keeps its own result apart from the pictures, and the field codec at the end turns a
 * clip name in scene data into a handle.
 */
#include "platform/video/video_clip.h"

#include <fstream>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/quoted.h"
#include "platform/scene/field_reader.h"
#include "platform/services/asset_files.h"
#include "platform/video/clip_facts.h"
#include "platform/video/facts_video_decoder.h"
#include "platform/video/video_decoder.h"
#include "platform/video/video_system.h"

namespace sb {

namespace {

/// Why the file cannot hold a clip, judged by its first bytes (the container's signature);
/// empty when it may.
std::string ContainerFault(const std::filesystem::path& file) {
    static constexpr std::string_view kMatroska("\x1A\x45\xDF\xA3", 4);
    static constexpr std::string_view kOgg("OggS", 4);
    std::ifstream in(file, std::ios::binary);
    char head[4] = {};
    if (!in) return Quoted(file.filename().string()) + " cannot be read";
    in.read(head, sizeof head);
    // The view covers just the bytes that were read, so a file shorter than four bytes matches
    // neither signature and is reported as the wrong kind.
    const std::string_view read(head, static_cast<size_t>(in.gcount()));
    if (read == kMatroska || read == kOgg) return {};
    return Quoted(file.filename().string()) + " is neither a WebM nor an Ogg file";
}

/// The sound track's samples, for a clip whose length was told without them: a track that
/// does not decode is logged and plays as silence of that length.
std::vector<int16_t> DecodeSoundLogged(const std::filesystem::path& file, const std::string& name) {
    std::string error;
    std::vector<int16_t> samples = VideoDecoder::DecodeSound(file, VideoClip::kSoundRate, error);
    if (samples.empty()) Log::Error("video clip '" + name + "': " + error);
    return samples;
}

}  // namespace

std::shared_ptr<const VideoClip> VideoClip::Open(std::string name,
                                                 const std::filesystem::path& file,
                                                 std::string& error) {
    if (const std::string fault = ContainerFault(file); !fault.empty()) {
        error = "video clip '" + name + "': " + fault;
        return nullptr;
    }
    return std::make_shared<const VideoClip>(std::move(name), file);
}

VideoClip::VideoClip(std::string name, std::filesystem::path file)
    : name_(std::move(name)), file_(std::move(file)) {}

VideoClip::~VideoClip() = default;

std::shared_ptr<const VideoClip> VideoClip::Load(std::string name,
                                                 const std::filesystem::path& file,
                                                 std::string& error) {
    auto clip = Open(std::move(name), file, error);
    // Check reads the clip now, so a fault inside the file shows up here, where Open alone would
    // have let it pass.
    if (!clip || !clip->Check(error)) return nullptr;
    return clip;
}

const ClipFacts* VideoClip::Facts() const {
    if (!factsSought_) {
        // Set before the search, so that a clip without facts is searched for and logged about
        // once, not at every call.
        factsSought_ = true;
        std::string why;
        facts_ = ClipFacts::Find(file_, why);
        const std::string readBy = "video clip '" + name_ + "' is read by the decoder: ";
        // An empty reason means that no facts were found and is only worth a note; a reason given
        // means that facts were found wanting, hence the warning.
        if (!facts_ && why.empty())
            Log::Info(readBy + "no facts beside it (run clipfacts on its folder)");
        else if (!facts_)
            Log::Warning(readBy + why + " (run clipfacts on its folder)");
    }
    return facts_.get();
}

std::unique_ptr<VideoDecoder> VideoClip::NewDecoder(std::string& error) const {
    // The decoder shares ownership of the facts and has its own copy of the path, so it may
    // outlive this clip.
    if (Facts()) return std::make_unique<FactsVideoDecoder>(file_, facts_);
    return VideoDecoder::Open(file_, error);
}

const VideoClip::Figures& VideoClip::Read() const {
    if (checked_) return figures_;
    // Marked before the attempt, so a failure is final: later calls return the zero figures
    // without opening the file or logging again.
    checked_ = true;
    std::string error;
    firstDecoder_ = NewDecoder(error);
    if (!firstDecoder_) {
        checkError_ = "video clip '" + name_ + "': " + error;
        Log::Error(checkError_);
        return figures_;
    }
    // Only getters are called on the decoder here, so it is still at its first picture when
    // OpenDecoder hands it on.
    figures_.length = static_cast<float>(firstDecoder_->Length());
    figures_.width = firstDecoder_->Width();
    figures_.height = firstDecoder_->Height();
    figures_.frameDuration = firstDecoder_->FrameDuration();
    figures_.hasSound = firstDecoder_->HasSound();
    return figures_;
}

bool VideoClip::Check(std::string& error) const {
    Read();
    if (checkError_.empty()) return true;
    error = checkError_;
    return false;
}

std::unique_ptr<VideoDecoder> VideoClip::OpenDecoder(std::string& error) const {
    if (!Check(error)) return nullptr;
    // Moving it out leaves firstDecoder_ null, so the next caller falls through to a new decoder
    // and no two players share one.
    if (firstDecoder_) return std::move(firstDecoder_);
    std::unique_ptr<VideoDecoder> decoder = NewDecoder(error);
    // The clip's name is added here because NewDecoder gives the bare fault; an error from Check
    // already carries it.
    if (!decoder) error = "video clip '" + name_ + "': " + error;
    return decoder;
}

AudioClipHandle VideoClip::Sound(std::string& error) const {
    if (!soundDecoded_) {
        soundDecoded_ = true;
        // Only a sound back end needs the samples; the length is what playing keeps.
        const ClipFacts* facts = Facts();
        // Recorded sound frames count only at the rate used here: facts giving 88200 frames at
        // 44100 stand for two seconds of sound, with no decoder asked. Facts at another rate, or
        // with no frames, lead to CountSound, which needs the decoding module.
        const int64_t frames = facts && facts->soundRate == kSoundRate && facts->soundFrames > 0
                                   ? facts->soundFrames
                                   : VideoDecoder::CountSound(file_, kSoundRate, soundError_);
        if (frames > 0) {
            // The callback captures copies of the path and name, not this clip, so it stays valid
            // if the clip is gone by the time the samples are wanted.
            sound_ = AudioClip::FromDecoder(
                name_, kSoundRate, 2, static_cast<size_t>(frames),
                [file = file_, name = name_] { return DecodeSoundLogged(file, name); });
        } else if (frames < 0) {
            // A negative count means that the packets do not tell the length, so the whole track
            // is decoded now to learn it. A count of 0 skips both branches and leaves sound_ null.
            std::vector<int16_t> samples =
                VideoDecoder::DecodeSound(file_, kSoundRate, soundError_);
            if (!samples.empty())
                sound_ = AudioClip::FromSamples(name_, kSoundRate, 2, std::move(samples));
        }
    }
    // The first attempt's error is kept, so every later call for a failed track reports the same
    // fault.
    if (!sound_) error = "video clip '" + name_ + "': " + soundError_;
    return sound_;
}

void FieldCodec<VideoClipHandle>::Read(VideoClipHandle& out, const FieldReader& in) {
    // Cleared first, so that a null value or a failed load never leaves an earlier clip in the
    // field.
    out.reset();
    if (in.IsNull()) return;
    std::string error;
    out = in.Owner().GetEngine().Service<VideoSystem>().LoadClip(in.AsString(), error);
    if (!out) ReportAssetError(in, error);
}

}  // namespace sb
