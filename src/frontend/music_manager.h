#pragma once

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/weak.h"

namespace sb {

class AudioSource;

/// The one music player of the run, on the kept-alive global object: it plays its playlist
/// clip after clip, starting at a random one and wrapping round for ever. The first player
/// created keeps its object alive and becomes `instance`; any later one removes itself at
/// creation and never plays. The gaps follow game time: a clip that ends during the pause is
/// followed once the rest of its wait has passed in play.
///
/// Playlist entries whose clip did not load (null, or empty) are skipped; with none left,
/// "No Audio Clips" is logged and nothing plays.
class MusicManager : public Component {
  public:
    /// Plays the music (a music source, so it keeps playing through the pause).
    Weak<AudioSource> audioSource;
    /// The playlist.
    std::vector<AudioClipHandle> clips;

    /// The music player of the run; null until the first one is created.
    static MusicManager* instance;

    ~MusicManager() override;
    void Awake() override;
    void Start() override;

    /// Starts the playlist at a random clip (or where it stands, once it has moved on).
    void StartMusic();
    /// Plays the current clip, waits its length and begins the next one.
    Routine PlayMusicRecursive();

    /// Index of the clip now playing.
    int CurrentClip() const { return currentClip; }
    /// True for the player that owns the playlist.
    bool IsReady() const { return isReady; }

  private:
    bool Playable(int index) const;
    /// The first playable entry from `index` on, wrapping round; -1 when there is none.
    int NextPlayable(int index) const;

    int currentClip = 0;
    bool isReady = false;
};

}  // namespace sb
