#include "platform/video/video_player.h"

#include <array>
#include <cmath>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/scene/type_builder.h"
#include "platform/video/video_system.h"

namespace sb {

SB_REGISTER_COMPONENT(VideoPlayer) {
    type.Field("clip", &VideoPlayer::clip)
        .Field("playOnAwake", &VideoPlayer::playOnAwake)
        .Field("isLooping", &VideoPlayer::isLooping)
        .Field("source", &VideoPlayer::source)
        .Field("audioOutputMode", &VideoPlayer::audioOutputMode)
        .Field("audioSource", &VideoPlayer::audioSource)
        .Field("targetTexture", &VideoPlayer::targetTexture)
        .Field("prepareCompleted", &VideoPlayer::prepareCompleted)
        .Field("loopPointReached", &VideoPlayer::loopPointReached)
        .Operation("Prepare", &VideoPlayer::Prepare)
        .Operation("Play", &VideoPlayer::Play)
        .Operation("Pause", &VideoPlayer::Pause)
        .Operation("Stop", &VideoPlayer::Stop);
}

std::span<const EnumName> EnumNames<VideoSource>::Values() {
    static constexpr std::array<EnumName, 2> names{{{"VideoClip", 0}, {"Url", 1}}};
    return names;
}

std::span<const EnumName> EnumNames<VideoAudioOutputMode>::Values() {
    static constexpr std::array<EnumName, 2> names{{{"None", 0}, {"AudioSource", 1}}};
    return names;
}

void VideoPlayer::OnEnable() {
    GetEngine().Service<VideoSystem>().Add(*this);
    if (playOnAwake) Play();
}

void VideoPlayer::OnDisable() {
    Stop();
    GetEngine().Service<VideoSystem>().Remove(*this);
}

void VideoPlayer::SetTargetAudioSource(AudioSource* target) {
    audioSource.Reset(target);
}

double VideoPlayer::Length() const {
    return clip ? clip->Length() : 0.0;
}

const std::string& VideoPlayer::Texture() const {
    if (!targetTexture.empty()) return targetTexture;
    if (ownTexture_.empty())
        ownTexture_ = GetEngine().Service<VideoSystem>().NewTextureName(GetObject().name);
    return ownTexture_;
}

void VideoPlayer::Prepare() {
    if ((prepared_ || preparing_) && loaded_ == clip) return;
    if (source != VideoSource::VideoClip || !clip) {
        // Nothing to decode: it never becomes prepared, as a stream that never arrives.
        Log::Warning("Video player on '" + GetObject().name + "' has no video clip to prepare");
        return;
    }
    loaded_ = clip;
    prepared_ = false;
    preparing_ = true;
    prepareFrame_ = GetEngine().Time().frameCount;
}

void VideoPlayer::Play() {
    if (playing_) return;
    if (prepared_ && loaded_ == clip) {
        StartPlaying();
        return;
    }
    playWhenPrepared_ = true;
    Prepare();
}

void VideoPlayer::Pause() {
    playWhenPrepared_ = false;
    if (!playing_) return;
    playing_ = false;
    StopSound();
}

void VideoPlayer::Stop() {
    const bool wasPlaying = playing_;
    playing_ = false;
    preparing_ = false;
    prepared_ = false;
    playWhenPrepared_ = false;
    time_ = 0.0;
    if (wasPlaying) StopSound();
}

void VideoPlayer::StartPlaying() {
    playing_ = true;
    playWhenPrepared_ = false;
    playFrame_ = GetEngine().Time().frameCount;
    StartSound();
}

void VideoPlayer::Tick(float dt, uint64_t frame) {
    if (preparing_ && frame >= prepareFrame_ + static_cast<uint64_t>(loaded_->PrepareFrames())) {
        preparing_ = false;
        prepared_ = true;
        time_ = 0.0;
        ShowFrame();
        prepareCompleted.Invoke();
        if (playWhenPrepared_ && IsActiveAndEnabled()) StartPlaying();
        return;
    }
    // The frame in which Play was called shows the first picture; time runs from the next.
    if (!playing_ || frame <= playFrame_) return;
    time_ += dt;
    const double length = loaded_->Length();
    if (time_ >= length) {
        if (isLooping && length > 0.0) {
            time_ = std::fmod(time_, length);
            StartSound();
        } else {
            time_ = length;
            playing_ = false;
            StopSound();
        }
        ShowFrame();
        loopPointReached.Invoke();
        return;
    }
    ShowFrame();
}

void VideoPlayer::ShowFrame() {
    const std::string& frame = loaded_->FrameAt(time_);
    if (frame == picture_.frame && picture_.version > 0) return;
    picture_.frame = frame;
    picture_.width = loaded_->Width();
    picture_.height = loaded_->Height();
    ++picture_.version;
}

void VideoPlayer::StartSound() {
    AudioSource* target = audioSource.Get();
    if (audioOutputMode != VideoAudioOutputMode::AudioSource || !target) return;
    if (loaded_->Audio().empty()) return;
    std::string error;
    AudioClipHandle sound = GetEngine().Service<AudioMixer>().LoadClip(loaded_->Audio(), error);
    if (!sound) {
        Log::Error("Video clip '" + loaded_->Name() + "': " + error);
        return;
    }
    target->clip = sound;
    target->Play();
}

void VideoPlayer::StopSound() {
    if (audioOutputMode != VideoAudioOutputMode::AudioSource) return;
    if (AudioSource* target = audioSource.Get()) target->Stop();
}

}  // namespace sb
