#pragma once

#include <filesystem>
#include <memory>

#include "platform/video/clip_facts.h"
#include "platform/video/video_decoder.h"

namespace sb {

/// A decoder that steps through a clip's recorded facts instead of its file: the same picture
/// count, times and end as the real decoder with decoding put off, without opening the
/// decoding module. The real decoder is opened, and brought to the same picture, only when
/// pixels are asked for or decoding is no longer put off; from then on it does the work.
class FactsVideoDecoder : public VideoDecoder {
  public:
    /// At the first picture of `clip`, which `facts` describe.
    FactsVideoDecoder(std::filesystem::path clip, std::shared_ptr<const ClipFacts> facts);
    ~FactsVideoDecoder() override;

    bool DecodeNext() override;
    bool Rewind() override;
    void PutOffDecoding(bool putOff) override;
    void CopyPixels(std::vector<uint8_t>& rgba) override;

    /// Whether the real decoder has taken over.
    bool IsDecoding() const { return real_ != nullptr; }

  private:
    /// Opens the real decoder at the current picture, once; logs it when that fails.
    void TakeOver();
    /// The real decoder's state as this decoder's own.
    bool Mirror(bool result);
    void ShowPicture(int index);

    std::filesystem::path clip_;
    std::shared_ptr<const ClipFacts> facts_;
    std::unique_ptr<VideoDecoder> real_;
    bool puttingOff_ = false;
    bool takeOverFailed_ = false;
};

}  // namespace sb
