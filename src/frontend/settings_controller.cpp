/*
 * Moves three settings between the preferences, the panel's widgets and the services that apply
 * them. Showing reads a preference into its widget; the Set methods take a value, store it and
 * pass it on. Start shows the stored values first and then runs both volume setters, so the
 * sliders, the preferences and the sound agree from then on. StoredVolume and ApplyMusicVolume are
 * static so that code without a panel can use them.
 */
#include "frontend/settings_controller.h"

#include <cmath>
#include <string>

#include "frontend/music_manager.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/preference_store.h"
#include "platform/scene/type_builder.h"
#include "platform/services/quality_settings.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/slider.h"
#include "state/game_names.h"

namespace sb {

SB_REGISTER_COMPONENT(SettingsController) {
    type.Field(SB_FIELD(volume))
        .Field(SB_FIELD(musicVolume))
        .Field(SB_FIELD(Qualtiy))
        .Operation("SetVolume", &SettingsController::SetVolume)
        .Operation("SetMusicVolume", &SettingsController::SetMusicVolume)
        .Operation("SetGraphics", &SettingsController::SetGraphics)
        .Operation("Cancel", &SettingsController::Cancel);
}

std::optional<float> SettingsController::StoredVolume(Engine& engine, std::string_view key) {
    const std::string name(key);
    const PreferenceStore& prefs = engine.Prefs();
    // Checked first so that a missing key is told apart from a stored 0, which is a valid, silent
    // volume.
    if (!prefs.HasKey(name)) return std::nullopt;
    // The NAN fallback fails the finite test below, so falling back also ends as nothing stored.
    const float value = prefs.GetFloat(name, NAN);
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

bool SettingsController::ApplyMusicVolume(Engine& engine, float value) {
    // Reached by name through the global object, and any missing link in the chain ends in false
    // rather than a null dereference.
    SceneObject* global = engine.Find(names::kGlobalObject);
    MusicManager* music = global ? global->GetComponent<MusicManager>() : nullptr;
    AudioSource* source = music ? music->audioSource.Get() : nullptr;
    if (!source) return false;
    source->SetVolume(value);
    return true;
}

void SettingsController::OnEnable() {
    ShowStoredVolume(volume.Get(), names::kVolume);
    ShowStoredQuality();
}

void SettingsController::Start() {
    ShowStoredVolume(volume.Get(), names::kVolume);
    ShowStoredQuality();
    ShowStoredVolume(musicVolume.Get(), names::kMusicVolume);
    // Must follow the lines that show the stored values, or the slider's scene value would
    // overwrite the stored one. With nothing stored, the slider's own value is what gets stored
    // and applied.
    SetVolume();
    SetMusicVolume();
}

void SettingsController::ShowStoredVolume(Slider* slider, std::string_view key) {
    if (!slider) return;
    if (const auto stored = StoredVolume(GetEngine(), key)) slider->SetValue(*stored);
}

void SettingsController::ShowStoredQuality() {
    Dropdown* dropdown = Qualtiy.Get();
    if (!dropdown) return;
    const std::string key(names::kGraphics);
    if (GetEngine().Prefs().HasKey(key)) {
        dropdown->SetValue(GetEngine().Prefs().GetInt(key, 0));
        return;
    }
    // With nothing stored the list shows the level the game is drawn at, not "Low" over a
    // picture drawn at another level; nothing is chosen, so nothing is stored.
    dropdown->SetValueWithoutNotify(GetEngine().Service<QualitySettings>().QualityLevel());
}

void SettingsController::SetVolume() {
    const Slider* slider = volume.Get();
    // Keeps a non-finite slider value out of both the preferences and the mixer.
    if (!slider || !std::isfinite(slider->value)) return;
    GetEngine().Prefs().SetFloat(std::string(names::kVolume), slider->value);
    GetEngine().Service<AudioMixer>().SetMasterVolume(slider->value);
}

void SettingsController::SetMusicVolume() {
    const Slider* slider = musicVolume.Get();
    if (!slider || !std::isfinite(slider->value)) return;
    GetEngine().Prefs().SetFloat(std::string(names::kMusicVolume), slider->value);
    // The result is not needed: without a music player the value is still stored, ready for the
    // next time it is applied.
    ApplyMusicVolume(GetEngine(), slider->value);
}

void SettingsController::SetGraphics(int graphic) {
    // With levels 0 to 3, a call with 7 leaves the drawn quality as it is but still stores 7.
    if (graphic >= 0 && graphic < QualitySettings::kLevelCount)
        GetEngine().Service<QualitySettings>().SetQualityLevel(graphic);
    GetEngine().Prefs().SetInt(std::string(names::kGraphics), graphic);
}

void SettingsController::Cancel() {
    GetObject().SetActive(false);
}

}  // namespace sb
