#pragma once

#include <optional>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/weak.h"

namespace sb {

class Dropdown;
class Engine;
class Slider;

/// The settings panel: overall volume, music volume and graphics quality. Each change is
/// applied at once and stored under its preference key ("Volume", "MusicVolume", "Graphics").
/// The panel shows the stored values when it starts (all three) and each time it is shown
/// again (overall volume and quality). A stored volume that is not a finite number (a damaged
/// or hand-edited preference file) is ignored: the slider keeps its value and nothing reaches
/// the mixer.
class SettingsController : public Component {
  public:
    /// Overall volume, 0 to 1: the listener's master volume, which scales every sound.
    Weak<Slider> volume;
    /// Music volume, 0 to 1: the music player's own source, heard times the overall volume.
    Weak<Slider> musicVolume;
    /// Graphics quality: entries 0 to 3 are the engine's quality levels 0 to 3.
    Weak<Dropdown> Qualtiy;

    void OnEnable() override;
    void Start() override;

    /// Stores the overall volume slider's value and applies it.
    void SetVolume();
    /// Stores the music slider's value and applies it to the music player, when there is one.
    void SetMusicVolume();
    /// Applies quality levels 0 to 3 (others are left alone) and stores `graphic` in any case.
    void SetGraphics(int graphic);
    /// Hides the panel (this component's object).
    void Cancel();

    /// The float under `key`, or nothing when there is none or it is not a finite number.
    static std::optional<float> StoredVolume(Engine& engine, std::string_view key);
    /// Sets the music player's source volume; false when there is no music player.
    static bool ApplyMusicVolume(Engine& engine, float value);

  private:
    /// The slider takes the stored value under `key`, when there is a usable one.
    void ShowStoredVolume(Slider* slider, std::string_view key);
    void ShowStoredQuality();
};

}  // namespace sb
