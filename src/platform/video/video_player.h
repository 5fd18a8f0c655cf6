#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/weak.h"
#include "platform/video/video_clip.h"
#include "platform/video/video_picture.h"

namespace sb {

class AudioSource;
class VideoDecoder;

/// Where a video player takes its pictures from. Only clips are offered here; Url is kept for
/// scene files written for a streaming back end and plays nothing.
enum class VideoSource { VideoClip = 0, Url };
/// Where a video's sound goes.
enum class VideoAudioOutputMode { None = 0, AudioSource };

/// Plays a video clip into a picture named Texture(), on game time: the pictures are reached as
/// time reaches them, headless too. Until someone first asks for its pixels (a drawing back
/// end, each frame), a player reads its pictures without decoding them where the clip allows
/// (VP8), and decodes what it skipped when they are asked for; the state it reports is the
/// same either way. It does not play by itself unless
/// playOnAwake is set. Prepare takes one frame: the file is opened and its first picture
/// decoded as the next frame starts, when IsPrepared turns true (never in the frame that
/// asked), so the decoding module has that frame to finish opening. Play on a clip
/// that is not prepared prepares it first and then plays. A player with no clip, or whose clip
/// does not decode or stops decoding, fails: HasFailed and Error say so (at once without a
/// clip, when preparing ends for a file that does not decode), and it neither prepares nor
/// plays. With
/// the sound sent to an audio source, the clip's sound plays there while the video plays.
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
    /// Preparing or playing stopped on a fault (no clip, a file that does not decode).
    bool HasFailed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }
    bool IsPlaying() const { return playing_; }
    /// Playing time in seconds.
    double Time() const { return time_; }
    /// Seconds of the clip; 0 without one.
    double Length() const;
    /// The name of the picture the video plays into.
    const std::string& Texture() const;
    const VideoPicture& Picture() const { return picture_; }
    /// The current picture as RGBA rows (Picture().width * 4 bytes each), converted from the
    /// decoder's format when first asked for after a change; empty before the first picture.
    const std::vector<uint8_t>& Pixels() const;

    /// Frame start (the video service calls it): preparing goes on, playing time advances by
    /// `dt` game seconds.
    void Tick(float dt, uint64_t frame);

    void OnEnable() override;
    void OnDisable() override;

    VideoPlayer();
    ~VideoPlayer() override;

  private:
    /// Opens the prepared clip's decoder; fails the player when the file does not decode.
    bool OpenDecoder();
    void StartPlaying();
    void Fail(std::string error);
    void DropDecoder();
    void CatchUp();
    void ReachEnd();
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
    std::unique_ptr<VideoDecoder> decoder_;
    /// The last decoder dropped, kept while its picture may still be asked for.
    mutable std::unique_ptr<VideoDecoder> dropped_;
    /// Pixels have been asked for: from then on pictures are decoded as they are reached.
    mutable bool pixelsWanted_ = false;
    std::string error_;
    VideoPicture picture_;
    mutable std::vector<uint8_t> pixels_;
    mutable int pixelsVersion_ = 0;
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
