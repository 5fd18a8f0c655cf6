#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/field_codec.h"

namespace sb {

/// A video asset from assets/video/NAME.json (the format is in assets/README.md): a length in
/// seconds and its pictures, sprite names shown one after another, evenly over the length.
class VideoClip {
  public:
    /// Parses a clip file's text. Returns null and sets `error` for a file that does not match
    /// the format.
    static std::shared_ptr<const VideoClip> Parse(std::string name, std::string_view text,
                                                  std::string& error);
    static std::shared_ptr<const VideoClip> Make(std::string name, float length,
                                                 std::vector<std::string> frames,
                                                 int prepareFrames = 1);

    const std::string& Name() const { return name_; }
    /// Seconds.
    float Length() const { return length_; }
    const std::vector<std::string>& Frames() const { return frames_; }
    /// The sprite shown `time` seconds in; empty for a clip without pictures.
    const std::string& FrameAt(double time) const;
    int FrameIndexAt(double time) const;
    /// Frames that preparing takes (decoding the first picture); at least 1.
    int PrepareFrames() const { return prepareFrames_; }
    /// The clip's sound (a clip name under assets/audio/), or empty.
    const std::string& Audio() const { return audio_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

  private:
    std::string name_;
    float length_ = 0.0f;
    std::vector<std::string> frames_;
    int prepareFrames_ = 1;
    std::string audio_;
    int width_ = 0;
    int height_ = 0;
};

using VideoClipHandle = std::shared_ptr<const VideoClip>;

/// A video clip field: the clip's name (assets/video/NAME.json), or null. A missing or damaged
/// file logs an error naming it and leaves the field null.
template <>
struct FieldCodec<VideoClipHandle> {
    static void Read(VideoClipHandle& out, const FieldReader& in);
};

}  // namespace sb
