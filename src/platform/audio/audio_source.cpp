/*
 * Tracks what a source is playing by start time and clip length, without producing sound itself.
 * Play and PlayOneShot record the start and pass a request to the mixer; the queries then compare
 * the clock with those records. Nothing marks the moment a sound ends.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_mixer.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/scene/type_builder.h"

namespace sb {

SB_REGISTER_COMPONENT(AudioSource) {
    type.Field(SB_FIELD(clip))
        .Field(SB_FIELD(volume))
        .Field(SB_FIELD(loop))
        .Field(SB_FIELD(playOnAwake))
        .Field(SB_FIELD(mute))
        .Field(SB_FIELD(music))
        .Operation("Play", &AudioSource::Play)
        .Operation("Stop", &AudioSource::Stop)
        .Operation("SetVolume", &AudioSource::SetVolume);
}

void AudioSource::Play() {
    if (!clip) {
        playing_ = false;
        return;
    }
    playing_ = true;
    // Kept apart from `clip`, so assigning another clip to the field does not change the timing of
    // the one already started.
    playingClip_ = clip;
    startTime_ = Now();
    Mixer().Request({this, clip, 1.0f, false});
}

void AudioSource::Stop() {
    playing_ = false;
    playingClip_.reset();
    oneShots_.clear();
}

void AudioSource::PlayOneShot(AudioClipHandle oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning("PlayOneShot on '" + GetObject().name + "' without a clip");
        return;
    }
    // A one-shot on a source that is not live is not heard, as its Play would not be.
    if (!IsActiveAndEnabled()) return;
    // Finished one-shots are dropped here as well as in the queries, so the list does not keep
    // growing when nobody asks.
    const double now = Now();
    DropFinishedOneShots(now);
    oneShots_.push_back({oneShot, volumeScale, now});
    // The handle is moved only now, after the list above has taken its own copy.
    Mixer().Request({this, std::move(oneShot), volumeScale, true});
}

void AudioSource::SetVolume(float value) {
    volume = std::clamp(value, 0.0f, 1.0f);
}

bool AudioSource::IsPlayingClip() const {
    if (!playing_ || !playingClip_) return false;
    // `playing_` stays true after a clip runs out, so the elapsed time decides for a clip that
    // does not loop.
    return loop || Now() - startTime_ < playingClip_->Length();
}

bool AudioSource::IsPlaying() const {
    return IsPlayingClip() || OneShotsPlaying() > 0;
}

float AudioSource::Time() const {
    if (!IsPlayingClip()) return 0.0f;
    const double elapsed = Now() - startTime_;
    const double length = playingClip_->Length();
    // Wraps the time into one loop: 7 seconds into a 3-second clip gives 1. A zero length is kept
    // away from fmod, which would return NaN.
    return static_cast<float>(length > 0.0 ? std::fmod(elapsed, length) : 0.0);
}

int AudioSource::OneShotsPlaying() const {
    DropFinishedOneShots(Now());
    return static_cast<int>(oneShots_.size());
}

void AudioSource::DropFinishedOneShots(double now) const {
    std::erase_if(oneShots_,
                  [now](const OneShot& s) { return now - s.startTime >= s.clip->Length(); });
}

float AudioSource::EffectiveVolume() const {
    return mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f) * Mixer().MasterVolume();
}

void AudioSource::OnEnable() {
    Mixer().AddSource(*this);
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
    Mixer().RemoveSource(*this);
}

double AudioSource::Now() const {
    const GameTime& time = GetEngine().Time();
    // Stored start times are measured on this same clock, so `music` should not change while
    // something plays.
    return music ? time.unscaledTime : time.time;
}

AudioMixer& AudioSource::Mixer() const {
    return GetEngine().Service<AudioMixer>();
}

}  // namespace sb
