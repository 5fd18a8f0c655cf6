#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/weak.h"
#include "platform/video/video_clip.h"
#include "platform/video/video_picture.h"

namespace sb {

class AudioSource;

/// Where a video player takes its pictures from. Only clips are offered here; Url is kept for
/// scene files written for a streaming back end and plays nothing.
enum class VideoSource { VideoClip = 0, Url };
/// Where a video's sound goes.
enum class VideoAudioOutputMode { None = 0, AudioSource };

/// Plays a video clip into a picture named Texture(), on game time. It does not play by itself
/// unless playOnAwake is set. Prepare decodes the first picture and takes at least one frame:
/// IsPrepared turns true between frames, never in the frame that asked. Play on a clip that is
/// not prepared prepares it first and then plays. With the sound sent to an audio source, the
/// clip's sound plays there while the video plays.
class VideoPlayer : public Component {
  public:
    VideoClipHandle clip;
    bool playOnAwake = false;
    bool isLooping = false;
    VideoSource source = VideoSource::VideoClip;
    VideoAudioOutputMode audioOutputMode = VideoAudioOutputMode::None;
    Weak<AudioSource> audioSource;
    /// Name of the picture the video plays into; empty gives one of its own.
    std::string targetTexture;

    /// Raised when preparing is done, and each time the end of the clip is reached.
    Event<> prepareCompleted;
    Event<> loopPointReached;

    void Prepare();
    void Play();
    void Pause();
    /// Stops and rewinds; the clip must be prepared again.
    void Stop();
    void SetTargetAudioSource(AudioSource* target);

    bool IsPrepared() const { return prepared_; }
    bool IsPlaying() const { return playing_; }
    /// Playing time in seconds.
    double Time() const { return time_; }
    /// Seconds of the clip; 0 without one.
    double Length() const;
    /// The name of the picture the video plays into.
    const std::string& Texture() const;
    const VideoPicture& Picture() const { return picture_; }

    /// Frame start (the video service calls it): preparing goes on, playing time advances by
    /// `dt` game seconds.
    void Tick(float dt, uint64_t frame);

    void OnEnable() override;
    void OnDisable() override;

  private:
    void StartPlaying();
    void ShowFrame();
    void StartSound();
    void StopSound();

    bool preparing_ = false;
    bool prepared_ = false;
    bool playing_ = false;
    bool playWhenPrepared_ = false;
    uint64_t prepareFrame_ = 0;
    uint64_t playFrame_ = 0;
    double time_ = 0.0;
    VideoClipHandle loaded_;
    VideoPicture picture_;
    mutable std::string ownTexture_;
};

template <>
struct EnumNames<VideoSource> {
    static std::span<const EnumName> Values();
};
template <>
struct EnumNames<VideoAudioOutputMode> {
    static std::span<const EnumName> Values();
};

}  // namespace sb
