/*
 * Applies the stored master volume to the mixer once at start, then lets UpdateVolume change the
 * mixer directly without touching the preferences.
 */
#include "frontend/master_audio.h"

#include <cmath>

#include "frontend/settings_controller.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/engine.h"
#include "platform/scene/type_builder.h"
#include "state/game_names.h"

namespace sb {

SB_REGISTER_COMPONENT(MasterAudio) {
    type.Operation("UpdateVolume", &MasterAudio::UpdateVolume);
}

void MasterAudio::Start() {
    AudioMixer& mixer = GetEngine().Service<AudioMixer>();
    if (const auto stored = SettingsController::StoredVolume(GetEngine(), names::kMasterVolume))
        mixer.SetMasterVolume(*stored);
    // Read back from the mixer rather than copied from the stored value, so the field is also
    // right when nothing was stored.
    volume = mixer.MasterVolume();
}

void MasterAudio::UpdateVolume(float value) {
    if (std::isfinite(value)) GetEngine().Service<AudioMixer>().SetMasterVolume(value);
}

}  // namespace sb
