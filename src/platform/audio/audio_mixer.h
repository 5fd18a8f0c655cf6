#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/engine_service.h"
#include "platform/core/weak.h"

namespace sb {

class AudioSource;

/// One sound that started in this frame, for a sound back end to start for real.
struct PlayRequest {
    Weak<AudioSource> source;
    AudioClipHandle clip;
    /// The one-shot's own volume factor; 1 for Play.
    float volumeScale = 1.0f;
    bool oneShot = false;
};

/// The sound service: the listener's master volume, the clip library and the live sources.
/// Headless, it keeps all of this and plays nothing; a sound back end reads PlayRequests()
/// while drawing (before the end of the frame clears them) and the sources' state to mix.
class AudioMixer : public EngineService {
  public:
    explicit AudioMixer(Engine& engine) : EngineService(engine, ServiceRank::kAudio) {}

    /// The listener's master volume, 0 silent to 1 full; scales every source. Values outside
    /// are clamped.
    void SetMasterVolume(float volume);
    float MasterVolume() const { return masterVolume_; }

    /// A clip by name, loaded once: assets/audio/NAME.wav or .ogg, else the same under
    /// assets/audio/music/ (where the music lives). Null, with `error` set, for an unknown name
    /// or a damaged file.
    AudioClipHandle LoadClip(std::string_view name, std::string& error);

    /// Sources that are enabled on active objects, in the order they became live.
    std::vector<AudioSource*> LiveSources() const;
    const std::vector<PlayRequest>& PlayRequests() const { return requests_; }

    void EndOfFrame() override { requests_.clear(); }

  private:
    friend class AudioSource;
    std::optional<std::filesystem::path> FindClipFile(std::string_view name) const;
    void AddSource(AudioSource& source);
    void RemoveSource(AudioSource& source);
    void DropHoles();
    void Request(PlayRequest request) { requests_.push_back(std::move(request)); }

    float masterVolume_ = 1.0f;
    std::map<std::string, AudioClipHandle, std::less<>> clips_;
    // The live sources in the order they became live, with holes where one left since the
    // list was last closed up (once it has doubled, so a source comes and goes in constant time
    // however many are live: every enemy and every hit effect carries one).
    std::vector<Weak<AudioSource>> sources_;
    size_t closeUpAt_ = kFewSources;
    static constexpr size_t kFewSources = 16;
    std::vector<PlayRequest> requests_;
};

}  // namespace sb
