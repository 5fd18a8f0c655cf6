/*
 * Plays a video clip on a scene object: it keeps the playing time, moves the decoder to the
 * picture due at that time and starts and stops the sound on an audio source. Prepare only notes
 * the clip and the frame; a later Tick opens the decoder, shows the first picture and starts
 * playing if Play was asked for. After that Tick adds time, and CatchUp or ReachEnd picks the
 * picture. Each new picture raises picture_.version, and Pixels copies the pixels only when that
 * version differs from the one it last copied.
 */
#include "platform/video/video_player.h"

#include <array>
#include <cmath>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/scene/type_builder.h"
#include "platform/video/video_decoder.h"
#include "platform/video/video_system.h"

namespace sb {

SB_REGISTER_COMPONENT(VideoPlayer) {
    type.Field(SB_FIELD(clip))
        .Field(SB_FIELD(playOnAwake))
        .Field(SB_FIELD(isLooping))
        .Field(SB_FIELD(source))
        .Field(SB_FIELD(audioOutputMode))
        .Field(SB_FIELD(audioSource))
        .Field(SB_FIELD(targetTexture))
        .Field(SB_FIELD(prepareCompleted))
        .Field(SB_FIELD(loopPointReached))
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
    // Stopping also drops the prepared state, so a player enabled again prepares anew and begins
    // at the first picture.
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
    // The generated name is made on first request and then kept, so whoever draws the video sees a
    // stable name.
    if (ownTexture_.empty())
        ownTexture_ = GetEngine().Service<VideoSystem>().NewTextureName(GetObject().name);
    return ownTexture_;
}

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::Prepare() {
    // Asking again for the same clip changes nothing, whether it is still preparing or ready;
    // assigning another clip makes loaded_ differ and starts over.
    if ((prepared_ || preparing_) && loaded_ == clip) return;
    prepared_ = false;
    preparing_ = false;
    DropDecoder();
    loaded_ = clip;
    if (source != VideoSource::VideoClip) {
        Fail("the video player on '" + GetObject().name + "' takes no clip (source is Url)");
        return;
    }
    if (!clip) {
        Fail("the video player on '" + GetObject().name + "' has no video clip");
        return;
    }
    // The file is opened when preparing ends, a frame on: the decoding module may still be
    // opening in the background until then.
    error_.clear();
    preparing_ = true;
    prepareFrame_ = GetEngine().Time().frameCount;
}

bool VideoPlayer::OpenDecoder() {
    std::string error;
    decoder_ = loaded_->OpenDecoder(error);
    if (!decoder_) {
        Fail(std::move(error));
        return false;
    }
    // Once Pixels has been called, pixelsWanted_ stays set, so decoders opened later decode right
    // away; until then decoding is put off.
    decoder_->PutOffDecoding(!pixelsWanted_);
    return true;
}

// The message is taken by value because callers pass the decoder's own error string, and
// DropDecoder below may destroy that decoder.
void VideoPlayer::Fail(std::string error) {
    error_ = std::move(error);
    preparing_ = false;
    prepared_ = false;
    playWhenPrepared_ = false;
    // Sound is stopped only if this player was playing, so a failed preparation does not cut off
    // whatever the audio source is doing.
    if (playing_) {
        playing_ = false;
        StopSound();
    }
    DropDecoder();
}

void VideoPlayer::DropDecoder() {
    // The picture on show stays on show: its decoder is kept until its pixels are taken, or
    // taken at once where someone draws them.
    if (!decoder_) return;
    // Equal versions mean that the picture on show has already been copied, so the decoder has
    // nothing left to give.
    if (pixelsVersion_ == picture_.version) {
        decoder_.reset();
        return;
    }
    dropped_ = std::move(decoder_);
    // decoder_ is null after the move, so Pixels reads from dropped_ and then frees it.
    if (pixelsWanted_) Pixels();
}

void VideoPlayer::Play() {
    if (playing_) return;
    if (prepared_ && loaded_ == clip) {
        StartPlaying();
        return;
    }
    // Set before Prepare, which returns early if preparing is already under way and clears the
    // flag through Fail if there is no clip to play.
    playWhenPrepared_ = true;
    Prepare();
}

void VideoPlayer::Pause() {
    // This also cancels a Play still waiting for preparation; preparing itself goes on.
    playWhenPrepared_ = false;
    if (!playing_) return;
    playing_ = false;
    StopSound();
}

// picture_ is left alone, so the last picture stays visible. The next Play has to prepare again,
// since prepared_ is cleared.
void VideoPlayer::Stop() {
    const bool wasPlaying = playing_;
    playing_ = false;
    preparing_ = false;
    prepared_ = false;
    playWhenPrepared_ = false;
    time_ = 0.0;
    DropDecoder();
    if (wasPlaying) StopSound();
}

void VideoPlayer::StartPlaying() {
    playing_ = true;
    playWhenPrepared_ = false;
    playFrame_ = GetEngine().Time().frameCount;
    StartSound();
}

void VideoPlayer::Tick(float dt, uint64_t frame) {
    // With Prepare called in frame 10, the file is opened in frame 11 at the earliest.
    if (preparing_ && frame > prepareFrame_) {
        if (!OpenDecoder()) return;
        preparing_ = false;
        prepared_ = true;
        time_ = 0.0;
        ShowFrame();
        prepareCompleted.Invoke();
        // The state is complete before the listeners run, and the flag is read after them: a
        // listener that calls Play has started playback and cleared it, and one that calls Stop
        // has cleared it too, so nothing starts twice or against its wish.
        if (playWhenPrepared_ && IsActiveAndEnabled()) StartPlaying();
        return;
    }
    // The frame in which Play was called shows the first picture; time runs from the next.
    if (!playing_ || frame <= playFrame_) return;
    time_ += dt;
    if (time_ >= loaded_->Length()) {
        ReachEnd();
        return;
    }
    CatchUp();
}

void VideoPlayer::CatchUp() {
    const double shown = loaded_->FrameDuration();
    const int before = decoder_->PictureIndex();
    // Steps while the current picture's time is over. With pictures of 0.04 s and time_ at 0.1,
    // pictures 0 and 1 end at 0.04 and 0.08 and are passed; picture 2 lasts until 0.12 and stays.
    // Passed pictures are never shown, so the version rises once.
    while (decoder_->PictureTime() + shown <= time_) {
        if (!decoder_->DecodeNext()) {
            // A clip whose pictures stop decoding midway ends there, as a damaged file.
            if (!decoder_->Error().empty()) Fail(decoder_->Error());
            break;
        }
    }
    // Fail drops the decoder, hence the null test.
    if (decoder_ && decoder_->PictureIndex() != before) ShowFrame();
}

void VideoPlayer::ReachEnd() {
    const double length = loaded_->Length();
    // The length test keeps fmod from dividing by zero. The overshoot carries into the next round:
    // at length 2.0, a time of 2.05 becomes 0.05. A step spanning several rounds still raises the
    // event below once.
    if (isLooping && length > 0.0) {
        time_ = std::fmod(time_, length);
        if (!decoder_->Rewind()) {
            Fail(decoder_->Error());
            return;
        }
        // Needed because CatchUp shows a picture only if the index moves; with the time still
        // inside the first picture, the last one would otherwise stay on show.
        ShowFrame();
        CatchUp();
        StartSound();
    } else {
        time_ = length;
        playing_ = false;
        StopSound();
    }
    loopPointReached.Invoke();
}

void VideoPlayer::ShowFrame() {
    picture_.frameIndex = decoder_->PictureIndex();
    picture_.width = decoder_->Width();
    picture_.height = decoder_->Height();
    ++picture_.version;
}

const std::vector<uint8_t>& VideoPlayer::Pixels() const {
    if (!pixelsWanted_) {
        // The first request for pixels ends the putting off for the current decoder, before
        // anything is copied from it.
        pixelsWanted_ = true;
        if (decoder_) decoder_->PutOffDecoding(false);
    }
    if (pixelsVersion_ != picture_.version) {
        pixelsVersion_ = picture_.version;
        // A live decoder comes first, then the one kept by DropDecoder for the picture still on
        // show; with neither, the result is empty.
        if (VideoDecoder* source = decoder_ ? decoder_.get() : dropped_.get()) {
            source->CopyPixels(pixels_);
        } else {
            pixels_.clear();
        }
        dropped_.reset();
    }
    return pixels_;
}

void VideoPlayer::StartSound() {
    AudioSource* target = audioSource.Get();
    if (audioOutputMode != VideoAudioOutputMode::AudioSource || !target) return;
    // A clip without a sound track plays silently; asking it for sound would log an error.
    if (!loaded_->HasSound()) return;
    std::string error;
    AudioClipHandle sound = loaded_->Sound(error);
    if (!sound) {
        Log::Error(error);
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
