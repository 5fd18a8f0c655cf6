#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/video/video_decoder.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace sb {

/// The video decoder on FFmpeg's libraries: the only code that sees them, built into the
/// decoding module that VideoCodecs opens (its entry hands over Open and DecodeSound).
class FfmpegVideoDecoder : public VideoDecoder {
  public:
    /// As VideoDecoder::Open.
    static std::unique_ptr<VideoDecoder> Open(const std::filesystem::path& file,
                                              std::string& error);
    /// As VideoDecoder::DecodeSound.
    static std::vector<int16_t> DecodeSound(const std::filesystem::path& file, int sampleRate,
                                            std::string& error);
    /// As VideoDecoder::CountSound.
    static int64_t CountSound(const std::filesystem::path& file, int sampleRate,
                              std::string& error);
    ~FfmpegVideoDecoder() override;

    bool DecodeNext() override;
    bool Rewind() override;
    void PutOffDecoding(bool putOff) override;
    void CopyPixels(std::vector<uint8_t>& rgba) override;

  private:
    FfmpegVideoDecoder() = default;
    bool OpenFile(const std::filesystem::path& file);
    bool Fail(const std::string& what, int code);
    /// Reads the next shown picture's packet (and any hidden ones before it) without decoding.
    bool ReadNextPicture();
    /// Decodes the packets read while decoding was put off.
    void DecodeReadPackets();

    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVFrame* frame_ = nullptr;
    /// Where the next picture is received, so a failed receive keeps the current one.
    AVFrame* next_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;
    int videoStream_ = -1;
    double timeBase_ = 0.0;
    int64_t startTime_ = 0;
    bool draining_ = false;
    bool vp8_ = false;
    bool puttingOff_ = false;
    /// Packets read but not yet decoded, oldest first (owned).
    std::deque<AVPacket*> unread_;
    std::string name_;
};

}  // namespace sb
