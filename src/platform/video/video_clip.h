#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/scene/field_codec.h"

namespace sb {

/// A video asset: a real video file under assets/video/ (NAME.webm or NAME.ogv), checked when it
/// is loaded (its first picture must decode). Players open their own decoder on the file.
class VideoClip {
  public:
    /// Opens the file and reads its first picture. Null, with `error` naming the file and the
    /// fault, when it is missing, is not a video or its pictures do not decode.
    static std::shared_ptr<const VideoClip> Load(std::string name,
                                                 const std::filesystem::path& file,
                                                 std::string& error);

    const std::string& Name() const { return name_; }
    const std::filesystem::path& File() const { return file_; }
    /// Seconds.
    float Length() const { return length_; }
    /// Pixels.
    int Width() const { return width_; }
    int Height() const { return height_; }
    /// Seconds one picture is shown.
    double FrameDuration() const { return frameDuration_; }
    bool HasSound() const { return hasSound_; }
    /// The sound track as a clip an audio source can play, decoded on first use; null (with
    /// `error` set) when the file has none or it does not decode.
    AudioClipHandle Sound(std::string& error) const;

  private:
    std::string name_;
    std::filesystem::path file_;
    float length_ = 0.0f;
    int width_ = 0;
    int height_ = 0;
    double frameDuration_ = 0.0;
    bool hasSound_ = false;
    mutable AudioClipHandle sound_;
    mutable std::string soundError_;
    mutable bool soundDecoded_ = false;
};

using VideoClipHandle = std::shared_ptr<const VideoClip>;

/// A video clip field: the clip's name (assets/video/NAME.webm or .ogv), or null. A missing or
/// damaged file logs an error naming it and leaves the field null.
template <>
struct FieldCodec<VideoClipHandle> {
    static void Read(VideoClipHandle& out, const FieldReader& in);
};

}  // namespace sb
