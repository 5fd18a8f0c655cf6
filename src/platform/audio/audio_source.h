#pragma once

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"

namespace sb {

class AudioMixer;

/// Plays clips on game time: one clip at a time through Play, and any number of overlapping
/// one-shots. Headless, it only keeps the state (what plays, since when, how loud). Disabling
/// the source or its object stops everything it plays. A music source plays on real time
/// instead, so it keeps going while game time stands still (the pause).
class AudioSource : public Component {
  public:
    /// The clip Play plays.
    AudioClipHandle clip;
    /// 0 to 1; scales this source's sounds, one-shots included. SetVolume clamps.
    float volume = 1.0f;
    /// Play repeats the clip until stopped.
    bool loop = false;
    /// Play as soon as the source becomes live.
    bool playOnAwake = false;
    /// Silences the source without stopping it.
    bool mute = false;
    /// The source plays music: its clock runs on real time, so a time scale of 0 does not hold
    /// it, and the window back end streams its clip from the file. One music source is heard
    /// at a time: the latest Play of one takes over from the one before.
    bool music = false;

    /// Starts `clip` from its beginning (restarting it if it plays); nothing without a clip.
    void Play();
    /// Stops the clip of Play and every one-shot.
    void Stop();
    /// Plays `oneShot` once over whatever plays, at `volumeScale` times the source's volume.
    void PlayOneShot(AudioClipHandle oneShot, float volumeScale = 1.0f);
    void SetVolume(float value);

    /// True while the clip of Play or any one-shot still sounds.
    bool IsPlaying() const;
    /// True while the clip of Play still sounds (one-shots aside).
    bool IsPlayingClip() const;
    /// Seconds into the clip of Play (within one loop); 0 when it does not play.
    float Time() const;
    /// One-shots still sounding.
    int OneShotsPlaying() const;
    /// What the listener hears from this source: volume times the master volume (0 if muted).
    float EffectiveVolume() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class AudioMixer;
    struct OneShot {
        AudioClipHandle clip;
        float volumeScale;
        double startTime;
    };
    double Now() const;
    void DropFinishedOneShots(double now) const;
    AudioMixer& Mixer() const;

    bool playing_ = false;
    double startTime_ = 0.0;
    AudioClipHandle playingClip_;
    mutable std::vector<OneShot> oneShots_;
    int mixerSlot_ = -1;  // its place in the mixer's list while live
};

}  // namespace sb
