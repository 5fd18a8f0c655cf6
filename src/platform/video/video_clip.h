#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/scene/field_codec.h"

namespace sb {

class VideoDecoder;
struct ClipFacts;

/// A video asset: a real video file under assets/video/ (NAME.webm or NAME.ogv). The file is
/// read when it is first needed (its size, length or pictures asked for, a player preparing
/// it): the first picture must decode, or the clip has failed and says why. Reading it first
/// at that point lets a scene holding a clip load while the decoding module opens in the
/// background. The decoder that read the first picture is handed to the first player that
/// prepares the clip; later players open their own. Where the clip's facts lie beside it and
/// match it (ClipFacts), its figures, its decoders' timelines and its sound's length come from
/// them, and the decoding module is opened only for pixels or the sound's samples.
class VideoClip {
  public:
    /// The rate the sound track is decoded at: the rate the sound back end opens its device at.
    static constexpr int kSoundRate = 44100;

    /// A clip on `file`, not read yet.
    VideoClip(std::string name, std::filesystem::path file);
    ~VideoClip();
    VideoClip(const VideoClip&) = delete;
    VideoClip& operator=(const VideoClip&) = delete;

    /// A clip on `file`, to be read when first needed. Only the file's first bytes are read
    /// now: null, with `error` naming the clip and the fault, when it cannot be read or is
    /// neither a WebM (Matroska) nor an Ogg file.
    static std::shared_ptr<const VideoClip> Open(std::string name,
                                                 const std::filesystem::path& file,
                                                 std::string& error);
    /// A clip read at once: null, with `error` naming the clip and the fault, when the file is
    /// missing, is not a video or its pictures do not decode.
    static std::shared_ptr<const VideoClip> Load(std::string name,
                                                 const std::filesystem::path& file,
                                                 std::string& error);

    /// Reads the file unless done already. False, with `error` naming the clip and the fault,
    /// when it does not decode; the fault is logged as an error once, when found.
    bool Check(std::string& error) const;
    /// Read, and found not to decode; reads nothing.
    bool HasFailed() const { return checked_ && !checkError_.empty(); }

    const std::string& Name() const { return name_; }
    const std::filesystem::path& File() const { return file_; }
    /// Seconds; 0 for a clip that does not decode. This and the figures below read the file
    /// when it has not been read yet.
    float Length() const { return Read().length; }
    /// Pixels.
    int Width() const { return Read().width; }
    int Height() const { return Read().height; }
    /// Seconds one picture is shown.
    double FrameDuration() const { return Read().frameDuration; }
    bool HasSound() const { return Read().hasSound; }

    /// A decoder on the file at its first picture: the one that read the clip, the first time
    /// it is asked for, a new one afterwards. Null, with `error` set, when the file does not
    /// decode.
    std::unique_ptr<VideoDecoder> OpenDecoder(std::string& error) const;

    /// The sound track as a clip an audio source can play, made on first use; null (with
    /// `error` set) when the file has none or it does not decode. Where the packets tell the
    /// track's length (Vorbis at the device's rate) the samples are decoded only when a sound
    /// back end first takes them.
    AudioClipHandle Sound(std::string& error) const;

  private:
    /// What the file says of itself.
    struct Figures {
        float length = 0.0f;
        int width = 0;
        int height = 0;
        double frameDuration = 0.0;
        bool hasSound = false;
    };
    /// Reads the figures from the file once; they stay 0 when it does not decode.
    const Figures& Read() const;
    /// The facts beside the file when they match it, looked for once (why not logged then).
    const ClipFacts* Facts() const;
    /// A decoder at the first picture: on the facts where they match, else on the file.
    std::unique_ptr<VideoDecoder> NewDecoder(std::string& error) const;

    std::string name_;
    std::filesystem::path file_;
    mutable bool checked_ = false;
    mutable std::string checkError_;
    mutable std::unique_ptr<VideoDecoder> firstDecoder_;
    mutable bool factsSought_ = false;
    mutable std::shared_ptr<const ClipFacts> facts_;
    mutable Figures figures_;
    mutable AudioClipHandle sound_;
    mutable std::string soundError_;
    mutable bool soundDecoded_ = false;
};

using VideoClipHandle = std::shared_ptr<const VideoClip>;

/// A video clip field: the clip's name (assets/video/NAME.webm or .ogv), or null. A missing
/// file, or one that is no video container, logs an error naming it and leaves the field null;
/// one damaged inside is found, and logged, when the clip is first read.
template <>
struct FieldCodec<VideoClipHandle> {
    static void Read(VideoClipHandle& out, const FieldReader& in);
};

}  // namespace sb
