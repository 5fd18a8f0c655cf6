/*
 * Holds the master volume, a library of clips already loaded and the list of live audio sources.
 * Sources enter and leave the list themselves when enabled and disabled, and each remembers its
 * slot, so leaving needs no search.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/services/asset_files.h"

namespace sb {

void AudioMixer::SetMasterVolume(float volume) {
    masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

AudioClipHandle AudioMixer::LoadClip(std::string_view name, std::string& error) {
    // Only successful loads are stored, so a name that failed is looked up again on the next call.
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    const auto file = FindClipFile(name);
    if (!file) {
        error = "no audio clip '" + std::string(name) + "' (assets/audio/" + std::string(name) +
                ".wav or .ogg, or the same in assets/audio/music/)";
        return nullptr;
    }
    AudioClipHandle clip = AudioClip::Load(std::string(name), *file, error);
    if (!clip) {
        error = "audio clip '" + std::string(name) + "' is damaged: " + error;
        return nullptr;
    }
    clips_.emplace(std::string(name), clip);
    return clip;
}

std::optional<std::filesystem::path> AudioMixer::FindClipFile(std::string_view name) const {
    // The order decides which file wins: "audio" before "audio/music", and in each folder wav
    // before ogg.
    for (const char* folder : {"audio", "audio/music"}) {
        for (const char* extension : {"wav", "ogg"}) {
            if (auto file = FindAssetFile(GetEngine(), folder, name, extension)) return file;
        }
    }
    return std::nullopt;
}

std::vector<AudioSource*> AudioMixer::LiveSources() const {
    std::vector<AudioSource*> live;
    for (const Weak<AudioSource>& s : sources_) {
        if (AudioSource* source = s.Get()) live.push_back(source);
    }
    return live;
}

void AudioMixer::AddSource(AudioSource& source) {
    if (source.mixerSlot_ >= 0) return;
    // Closing up renumbers the slots, so it must come before the new slot is taken.
    if (sources_.size() >= closeUpAt_) DropHoles();
    source.mixerSlot_ = static_cast<int>(sources_.size());
    sources_.emplace_back(&source);
}

void AudioMixer::RemoveSource(AudioSource& source) {
    const int slot = source.mixerSlot_;
    if (slot < 0) return;
    source.mixerSlot_ = -1;
    // The entry is emptied but not erased, which keeps the slots of later sources valid.
    sources_[static_cast<size_t>(slot)].Reset();
}

/// Closes up the holes of sources that left (or were destroyed), keeping the order.
void AudioMixer::DropHoles() {
    std::erase_if(sources_, [](const Weak<AudioSource>& s) { return !s; });
    // Safe to dereference only because the empty entries were erased just before. Afterwards 20
    // live sources set the next limit to 40, while 3 set it to 16.
    for (size_t i = 0; i < sources_.size(); ++i) sources_[i]->mixerSlot_ = static_cast<int>(i);
    closeUpAt_ = std::max(2 * sources_.size(), kFewSources);
}

}  // namespace sb
