#include "platform/sdl/sdl_audio_output.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace sb {

namespace {

constexpr int kChannels = 32;

/// 16-bit interleaved `samples` as the bytes of a WAV file, written field by field in its
/// little-endian order.
std::vector<uint8_t> WavFile(const std::vector<int16_t>& samples, uint16_t channels,
                             uint32_t rate) {
    const auto dataBytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
    std::vector<uint8_t> wav;
    wav.reserve(44 + samples.size() * sizeof(int16_t));
    auto tag = [&](std::string_view name) {
        for (const char c : name) wav.push_back(static_cast<uint8_t>(c));
    };
    auto put16 = [&](uint16_t v) {
        wav.push_back(static_cast<uint8_t>(v));
        wav.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto put32 = [&](uint32_t v) {
        put16(static_cast<uint16_t>(v));
        put16(static_cast<uint16_t>(v >> 16));
    };
    tag("RIFF");
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);
    put16(channels);
    put32(rate);
    put32(rate * channels * 2);
    put16(static_cast<uint16_t>(channels * 2));
    put16(16);
    tag("data");
    put32(dataBytes);
    for (const int16_t sample : samples) put16(static_cast<uint16_t>(sample));
    return wav;
}

/// ALSA's own error printer, which writes a dozen lines to standard error when a machine has no
/// sound card, as if they were the game's.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* format, ...);

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

/// Keeps the sound library's messages off the player's terminal: a missing device is told once,
/// by our own warning. ALSA is reached through SDL, so it is asked for by name, never linked;
/// without it there is nothing to quiet.
void QuietSoundLibrary() {
    static const bool quieted = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (!alsa) return false;
        using SetHandler = int (*)(AlsaErrorHandler);
        auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
        return set && set(IgnoreAlsaError) == 0;  // the library stays loaded for the handler
    }();
    (void)quieted;
}

int MixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

SdlAudioOutput::SdlAudioOutput() {
    QuietSoundLibrary();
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
    StopMusic();
    Mix_HaltChannel(-1);
    for (auto& [file, chunk] : chunks_) Mix_FreeChunk(chunk);
    for (auto& [clip, held] : sampleChunks_) Mix_FreeChunk(held.second);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioOutput::ChunkFor(const AudioClipHandle& clip) {
    return clip->Samples().empty() ? ChunkForFile(clip->File()) : ChunkForSamples(clip);
}

Mix_Chunk* SdlAudioOutput::ChunkForSamples(const AudioClipHandle& clip) {
    if (auto it = sampleChunks_.find(clip.get()); it != sampleChunks_.end())
        return it->second.second;
    // Wrapped as a WAV so that SDL_mixer converts it to the device's format and rate.
    const std::vector<uint8_t> wav =
        WavFile(clip->Samples(), static_cast<uint16_t>(clip->Channels()),
                static_cast<uint32_t>(clip->SampleRate()));
    Mix_Chunk* chunk =
        Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (!chunk) Log::Warning("cannot load the sound of " + clip->Name() + ": " + Mix_GetError());
    sampleChunks_[clip.get()] = {clip, chunk};
    return chunk;
}

Mix_Chunk* SdlAudioOutput::ChunkForFile(const std::filesystem::path& file) {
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

void SdlAudioOutput::StartMusic(AudioSource& source, const AudioClip& clip) {
    StopMusic();
    if (clip.File().empty()) return;
    music_ = Mix_LoadMUS(clip.File().string().c_str());
    if (!music_) {
        Log::Warning("cannot stream the music " + clip.File().string() + ": " + Mix_GetError());
        return;
    }
    Mix_VolumeMusic(MixVolume(source.EffectiveVolume()));
    if (Mix_PlayMusic(music_, source.loop ? -1 : 0) != 0) {
        Log::Warning("cannot play the music " + clip.File().string() + ": " + Mix_GetError());
        StopMusic();
        return;
    }
    musicSource_.Reset(&source);
}

void SdlAudioOutput::StopMusic() {
    if (music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    musicSource_.Reset(nullptr);
}

void SdlAudioOutput::UpdateMusic() {
    if (!music_) return;
    const AudioSource* source = musicSource_.Get();
    if (!source || !source->IsPlayingClip()) {
        StopMusic();
        return;
    }
    Mix_VolumeMusic(MixVolume(source->EffectiveVolume()));
}

int SdlAudioOutput::MusicVolume() const {
    if (!music_ || !Mix_PlayingMusic()) return -1;
    return Mix_VolumeMusic(-1);
}

void SdlAudioOutput::Update(Engine& engine) {
    if (!open_) return;
    AudioMixer* mixer = engine.FindService<AudioMixer>();
    if (!mixer) return;
    for (const PlayRequest& request : mixer->PlayRequests()) {
        AudioSource* source = request.source.Get();
        if (!source || !request.clip) continue;
        // Music with a file is streamed; a clip made in memory plays on a channel.
        if (source->music && !request.oneShot && !request.clip->File().empty()) {
            StartMusic(*source, *request.clip);
        } else if (Mix_Chunk* chunk = ChunkFor(request.clip))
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
    UpdateMusic();
    // Only the channels hold: the music stream is left playing through the pause.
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
