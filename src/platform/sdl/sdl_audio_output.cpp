#include "platform/sdl/sdl_audio_output.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace sb {

namespace {

constexpr int kChannels = 32;

int MixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

SdlAudioOutput::SdlAudioOutput() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("no sound: ") + SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Warning(std::string("no sound device: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kChannels);
    open_ = true;
}

SdlAudioOutput::~SdlAudioOutput() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [file, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioOutput::ChunkFor(const std::filesystem::path& file) {
    if (file.empty()) return nullptr;
    if (auto it = chunks_.find(file); it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
    if (!chunk) Log::Warning("cannot load the sound " + file.string() + ": " + Mix_GetError());
    chunks_[file] = chunk;  // a failure is remembered too, so it is reported once
    return chunk;
}

bool SdlAudioOutput::StillOurs(int channel, const Channel& entry) const {
    return Mix_Playing(channel) && Mix_GetChunk(channel) == entry.chunk;
}

void SdlAudioOutput::Start(AudioSource& source, Mix_Chunk* chunk, float volumeScale, bool oneShot,
                           bool loop) {
    if (!oneShot) {
        // Play restarts the source's clip: the one it played before stops.
        for (auto it = channels_.begin(); it != channels_.end();) {
            if (!it->second.oneShot && it->second.source.Get() == &source) {
                if (StillOurs(it->first, it->second)) Mix_HaltChannel(it->first);
                it = channels_.erase(it);
            } else {
                ++it;
            }
        }
    }
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return;  // every channel busy: this sound is dropped
    Mix_Volume(channel, MixVolume(source.EffectiveVolume() * volumeScale));
    Channel entry;
    entry.source.Reset(&source);
    entry.chunk = chunk;
    entry.volumeScale = volumeScale;
    entry.oneShot = oneShot;
    channels_[channel] = entry;
}

void SdlAudioOutput::Update(Engine& engine) {
    if (!open_) return;
    AudioMixer* mixer = engine.FindService<AudioMixer>();
    if (!mixer) return;
    for (const PlayRequest& request : mixer->PlayRequests()) {
        AudioSource* source = request.source.Get();
        if (!source || !request.clip) continue;
        if (Mix_Chunk* chunk = ChunkFor(request.clip->File()))
            Start(*source, chunk, request.volumeScale, request.oneShot,
                  !request.oneShot && source->loop);
    }
    for (auto it = channels_.begin(); it != channels_.end();) {
        const Channel& entry = it->second;
        AudioSource* source = entry.source.Get();
        const bool sounding =
            source && (entry.oneShot ? source->IsPlaying() : source->IsPlayingClip());
        if (!StillOurs(it->first, entry) || !sounding) {
            if (StillOurs(it->first, entry)) Mix_HaltChannel(it->first);
            it = channels_.erase(it);
            continue;
        }
        Mix_Volume(it->first, MixVolume(source->EffectiveVolume() * entry.volumeScale));
        ++it;
    }
    const bool frozen = engine.Time().timeScale <= 0.0f;
    if (frozen != paused_) {
        paused_ = frozen;
        if (frozen) {
            Mix_Pause(-1);
        } else {
            Mix_Resume(-1);
        }
    }
}

int SdlAudioOutput::ClipVolume(const AudioSource& source) const {
    for (const auto& [channel, entry] : channels_) {
        if (!entry.oneShot && entry.source.Get() == &source && StillOurs(channel, entry))
            return Mix_Volume(channel, -1);
    }
    return -1;
}

int SdlAudioOutput::PlayingChannels() const {
    return open_ ? Mix_Playing(-1) : 0;
}

}  // namespace sb
