#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/weak.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace sb {

class AudioClip;
class AudioMixer;
class AudioSource;
class Engine;

/// Plays what the sound service keeps through SDL_mixer: each frame it starts the sounds asked
/// for in that frame (Play and one-shots), keeps every channel's loudness at its source's
/// volume times the master volume, stops sounds whose source stopped or went away, and holds
/// everything while game time stands still (the sources' clocks stop then too). A music
/// source's clip is streamed on SDL_mixer's one music stream instead, which the pause leaves
/// playing, as the source's own clock does. With no sound device it says so once and stays
/// silent; the game runs the same.
class SdlAudioOutput {
  public:
    SdlAudioOutput();
    ~SdlAudioOutput();
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    bool IsOpen() const { return open_; }
    /// Brings the channels in line with the service's state (called once per drawn frame).
    void Update(Engine& engine);
    /// Channels sounding now.
    int PlayingChannels() const;
    /// SDL_mixer's loudness (0 to 128) of the channel playing the source's clip; -1 for none.
    int ClipVolume(const AudioSource& source) const;
    bool IsHeld() const { return paused_; }
    /// SDL_mixer's loudness (0 to 128) of the music stream; -1 when no music plays.
    int MusicVolume() const;
    /// The source whose clip the music stream plays, or null.
    const AudioSource* MusicSource() const { return musicSource_.Get(); }

  private:
    struct Channel {
        Weak<AudioSource> source;
        Mix_Chunk* chunk = nullptr;
        float volumeScale = 1.0f;
        bool oneShot = false;
    };
    Mix_Chunk* ChunkFor(const AudioClipHandle& clip);
    Mix_Chunk* ChunkForFile(const std::filesystem::path& file);
    Mix_Chunk* ChunkForSamples(const AudioClipHandle& clip);
    void Start(AudioSource& source, Mix_Chunk* chunk, float volumeScale, bool oneShot, bool loop);
    bool StillOurs(int channel, const Channel& entry) const;
    void StartMusic(AudioSource& source, const AudioClip& clip);
    void StopMusic();
    void UpdateMusic();

    bool open_ = false;
    bool paused_ = false;
    std::map<std::filesystem::path, Mix_Chunk*> chunks_;
    /// Clips made in memory, kept alive with their chunk so that the key stays theirs.
    std::map<const AudioClip*, std::pair<AudioClipHandle, Mix_Chunk*>> sampleChunks_;
    std::map<int, Channel> channels_;
    Mix_Music* music_ = nullptr;
    Weak<AudioSource> musicSource_;
};

}  // namespace sb
