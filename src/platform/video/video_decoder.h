#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace sb {

/// Reads the pictures of a video file (WebM/VP8, Ogg/Theora or anything else FFmpeg knows) one
/// after another, and its sound track all at once (or only its length). Pictures stay in the
/// decoder's own format until someone asks for their pixels, so a headless run that never draws
/// pays only for the decoding; with decoding put off (PutOffDecoding), VP8 pictures are not even
/// decoded until then. Not thread-safe; one decoder per player.
///
/// The decoding itself is FFmpeg's, in a module of its own (see VideoCodecs): a program that
/// shows no video never loads FFmpeg's libraries.
class VideoDecoder {
  public:
    /// Opens the file and decodes its first picture. Null, with `error` saying what is wrong,
    /// for a missing file, one with no video stream, or one whose first picture does not decode
    /// (or when the decoding module cannot be loaded).
    static std::unique_ptr<VideoDecoder> Open(const std::filesystem::path& file,
                                              std::string& error);
    virtual ~VideoDecoder() = default;
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    /// Pixels.
    int Width() const { return width_; }
    int Height() const { return height_; }
    /// Seconds from the first picture to the end of the last one.
    double Length() const { return length_; }
    /// Seconds one picture is shown.
    double FrameDuration() const { return frameDuration_; }
    bool HasSound() const { return hasSound_; }

    /// Moves on to the next picture. False at the end of the file or at a damaged packet
    /// (then Error() says what happened); the last good picture stays current.
    virtual bool DecodeNext() = 0;
    /// Seconds into the clip at which the current picture begins.
    double PictureTime() const { return pictureTime_; }
    /// Counts up from 0 for each picture decoded since opening or rewinding.
    int PictureIndex() const { return pictureIndex_; }
    /// Back to the first picture.
    virtual bool Rewind() = 0;
    /// While put off, moving on to a VP8 picture only reads its packet: the count, the times and
    /// the end are the same as when decoding, since each packet holds one picture and says
    /// whether it is shown. The packets are decoded when the pixels are asked for, or when
    /// decoding is no longer put off; a packet that does not decode is only found then, and
    /// the pixels stay those of the last picture that did. Other codecs always decode.
    virtual void PutOffDecoding(bool putOff) = 0;
    const std::string& Error() const { return error_; }

    /// The current picture as rows of RGBA bytes (Width() * 4 bytes a row, top row first).
    virtual void CopyPixels(std::vector<uint8_t>& rgba) = 0;

    /// The whole sound track as 16-bit signed samples, interleaved stereo at `sampleRate`.
    /// Empty, with `error` set, when the file has no sound or it cannot be decoded.
    static std::vector<int16_t> DecodeSound(const std::filesystem::path& file, int sampleRate,
                                            std::string& error);

    /// How many sample frames DecodeSound gives, told from the sound's packets without decoding
    /// them where the codec allows (Vorbis at `sampleRate`); -1 where it does not. 0, with
    /// `error` set, when the file has no sound.
    static int64_t CountSound(const std::filesystem::path& file, int sampleRate,
                              std::string& error);

  protected:
    VideoDecoder() = default;

    int width_ = 0;
    int height_ = 0;
    double length_ = 0.0;
    double frameDuration_ = 1.0 / 24.0;
    double pictureTime_ = 0.0;
    int pictureIndex_ = -1;
    bool hasSound_ = false;
    std::string error_;
};

}  // namespace sb
