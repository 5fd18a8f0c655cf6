/*
 * Keeps one player alive across scenes and runs its playlist as a chain of routines. Awake settles
 * which instance owns the music, Start begins playback only for that one, and each routine plays a
 * clip, waits its length and starts its successor.
 */
#include "frontend/music_manager.h"

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/scene/type_builder.h"

namespace sb {

SB_REGISTER_COMPONENT(MusicManager) {
    type.Field(SB_FIELD(audioSource))
        .Field(SB_FIELD(clips))
        .Operation("StartMusic", &MusicManager::StartMusic);
}

MusicManager* MusicManager::instance = nullptr;

MusicManager::~MusicManager() {
    // A duplicate being destroyed must not clear the pointer to the player that is still running.
    if (instance == this) instance = nullptr;
}

void MusicManager::Awake() {
    if (instance) {
        isReady = false;
        GetEngine().Destroy(*this);
        return;
    }
    instance = this;
    GetEngine().KeepAlive(GetObject());
    isReady = true;
}

void MusicManager::Start() {
    if (isReady) StartMusic();
}

bool MusicManager::Playable(int index) const {
    const AudioClipHandle& clip = clips[static_cast<size_t>(index)];
    // An empty clip would give a wait of zero seconds, so it counts as unplayable.
    return clip && clip->Length() > 0.0f;
}

int MusicManager::NextPlayable(int index) const {
    const int count = static_cast<int>(clips.size());
    for (int step = 0; step < count; ++step) {
        // With 4 clips and index 3 the order tried is 3, 0, 1, 2, so each entry is tested once.
        const int candidate = (index + step) % count;
        if (Playable(candidate)) return candidate;
    }
    return -1;
}

void MusicManager::StartMusic() {
    if (NextPlayable(0) < 0) {
        Log::Info("No Audio Clips");
        return;
    }
    // Index 0 is taken as not yet moved on. A random pick that cannot play is passed over by
    // PlayMusicRecursive.
    if (currentClip == 0)
        currentClip = GetEngine().GetRandom().Range(0, static_cast<int>(clips.size()));
    StartRoutine(PlayMusicRecursive());
}

Routine MusicManager::PlayMusicRecursive() {
    currentClip = NextPlayable(currentClip);
    if (currentClip < 0) {  // the playlist was emptied while it played
        currentClip = 0;
        Log::Info("No Audio Clips");
        co_return;
    }
    const AudioClipHandle clip = clips[static_cast<size_t>(currentClip)];
    if (AudioSource* source = audioSource.Get()) {
        source->clip = clip;
        source->Play();
    }
    // The wait runs even without an audio source, so the playlist keeps its pace.
    co_await Wait::Seconds(clip->Length());
    currentClip = (currentClip + 1) % static_cast<int>(clips.size());
    StartRoutine(PlayMusicRecursive());
}

}  // namespace sb
