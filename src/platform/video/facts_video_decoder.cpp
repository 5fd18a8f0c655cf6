/*
 * Steps through a clip's recorded picture times as if decoding them, and opens a real decoder only
 * once one is needed. Until then DecodeNext and Rewind just move an index through the facts.
 * TakeOver opens the file, steps it to the same index and keeps it in real_; later calls are
 * forwarded, and Mirror copies position and error back because the base class's getters read this
 * object's own fields.
 */
#include "platform/video/facts_video_decoder.h"

#include "platform/core/log.h"

namespace sb {

FactsVideoDecoder::FactsVideoDecoder(std::filesystem::path clip,
                                     std::shared_ptr<const ClipFacts> facts)
    : clip_(std::move(clip)), facts_(std::move(facts)) {
    width_ = facts_->width;
    height_ = facts_->height;
    length_ = facts_->length;
    frameDuration_ = facts_->frameDuration;
    hasSound_ = facts_->hasSound;
    // Entry 0 is read at once, so the facts must hold at least one picture time.
    ShowPicture(0);
}

FactsVideoDecoder::~FactsVideoDecoder() = default;

void FactsVideoDecoder::ShowPicture(int index) {
    pictureIndex_ = index;
    pictureTime_ = facts_->pictureTimes[static_cast<size_t>(index)];
}

bool FactsVideoDecoder::Mirror(bool result) {
    pictureIndex_ = real_->PictureIndex();
    pictureTime_ = real_->PictureTime();
    error_ = real_->Error();
    return result;
}

bool FactsVideoDecoder::DecodeNext() {
    if (real_) return Mirror(real_->DecodeNext());
    const int next = pictureIndex_ + 1;
    // Running out of recorded times returns false with the error left empty, which tells a plain
    // end from damage.
    if (static_cast<size_t>(next) >= facts_->pictureTimes.size()) return false;
    ShowPicture(next);
    return true;
}

bool FactsVideoDecoder::Rewind() {
    if (real_) return Mirror(real_->Rewind());
    ShowPicture(0);
    return true;
}

void FactsVideoDecoder::PutOffDecoding(bool putOff) {
    puttingOff_ = putOff;
    if (!putOff) TakeOver();
    if (real_) real_->PutOffDecoding(putOff);
}

void FactsVideoDecoder::CopyPixels(std::vector<uint8_t>& rgba) {
    TakeOver();
    if (real_) {
        real_->CopyPixels(rgba);
        return;
    }
    // No decoder to be had: the picture stays blank, and the timeline goes on as recorded.
    rgba.assign(static_cast<size_t>(width_) * height_ * 4, 0);
}

void FactsVideoDecoder::TakeOver() {
    // A failure is remembered, so it is logged once and the file is not tried again for each
    // picture drawn.
    if (real_ || takeOverFailed_) return;
    std::string error;
    std::unique_ptr<VideoDecoder> real = VideoDecoder::Open(clip_, error);
    if (!real) {
        takeOverFailed_ = true;
        Log::Error("video '" + clip_.filename().string() + "' shows no pictures: " + error);
        return;
    }
    // Reading packets only, the real decoder reaches the current picture at little cost.
    real->PutOffDecoding(true);
    while (real->PictureIndex() < pictureIndex_ && real->DecodeNext()) {
    }
    if (real->PictureIndex() != pictureIndex_ || real->PictureTime() != pictureTime_)
        Log::Error("video '" + clip_.filename().string() + "' does not decode as its facts say");
    // The stepping above ran with decoding put off whatever the caller chose, so the caller's
    // setting is restored here; PutOffDecoding must therefore store it before calling TakeOver.
    real->PutOffDecoding(puttingOff_);
    real_ = std::move(real);
    Mirror(true);
}

}  // namespace sb
