#include "platform/video/video_clip.h"

#include "platform/core/engine.h"
#include "platform/scene/field_reader.h"
#include "platform/services/asset_files.h"
#include "platform/video/video_decoder.h"
#include "platform/video/video_system.h"

namespace sb {

namespace {

/// The rate the sound track is decoded at: the rate the sound back end opens its device at.
constexpr int kSoundRate = 44100;

}  // namespace

std::shared_ptr<const VideoClip> VideoClip::Load(std::string name,
                                                 const std::filesystem::path& file,
                                                 std::string& error) {
    const auto decoder = VideoDecoder::Open(file, error);
    if (!decoder) {
        error = "video clip '" + name + "': " + error;
        return nullptr;
    }
    auto clip = std::make_shared<VideoClip>();
    clip->name_ = std::move(name);
    clip->file_ = file;
    clip->length_ = static_cast<float>(decoder->Length());
    clip->width_ = decoder->Width();
    clip->height_ = decoder->Height();
    clip->frameDuration_ = decoder->FrameDuration();
    clip->hasSound_ = decoder->HasSound();
    return clip;
}

AudioClipHandle VideoClip::Sound(std::string& error) const {
    if (!soundDecoded_) {
        soundDecoded_ = true;
        std::vector<int16_t> samples = VideoDecoder::DecodeSound(file_, kSoundRate, soundError_);
        if (!samples.empty())
            sound_ = AudioClip::FromSamples(name_, kSoundRate, 2, std::move(samples));
    }
    if (!sound_) error = "video clip '" + name_ + "': " + soundError_;
    return sound_;
}

void FieldCodec<VideoClipHandle>::Read(VideoClipHandle& out, const FieldReader& in) {
    out.reset();
    if (in.IsNull()) return;
    std::string error;
    out = in.Owner().GetEngine().Service<VideoSystem>().LoadClip(in.AsString(), error);
    if (!out) ReportAssetError(in, error);
}

}  // namespace sb
