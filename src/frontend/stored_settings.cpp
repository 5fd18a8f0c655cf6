/*
 * Reads three preferences once, in Awake, and pushes each usable one to the service or source it
 * controls. The volumes go through SettingsController's static helpers, so both places judge a
 * stored value by the same test.
 */
#include "frontend/stored_settings.h"

#include <string>

#include "frontend/settings_controller.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/engine.h"
#include "platform/core/preference_store.h"
#include "platform/scene/type_builder.h"
#include "platform/services/quality_settings.h"
#include "state/game_names.h"

namespace sb {

SB_REGISTER_COMPONENT(StoredSettings) {}

void StoredSettings::Awake() {
    Engine& engine = GetEngine();
    if (const auto volume = SettingsController::StoredVolume(engine, names::kVolume))
        engine.Service<AudioMixer>().SetMasterVolume(*volume);
    if (const auto music = SettingsController::StoredVolume(engine, names::kMusicVolume))
        SettingsController::ApplyMusicVolume(engine, *music);
    const std::string graphics(names::kGraphics);
    if (engine.Prefs().HasKey(graphics)) {
        // The fallback of -1 fails the range check below, so falling back leaves the quality level
        // unchanged.
        const int level = engine.Prefs().GetInt(graphics, -1);
        if (level >= 0 && level < QualitySettings::kLevelCount)
            engine.Service<QualitySettings>().SetQualityLevel(level);
    }
}

}  // namespace sb
