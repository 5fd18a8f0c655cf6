/*
 * Turns fight events and per-frame changes into one-shot sounds on one audio source. Hits arrive
 * as a message and wins through the level's event, while kills and weapon switches are found in
 * Update by comparing this frame's state with the last. Every cue ends in Play, which stays silent
 * when the source or the clip is missing.
 */
#include "frontend/fight_sounds.h"

#include "level/level_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/scene/type_builder.h"
#include "player/player_gun_controller.h"
#include "state/game_names.h"
#include "state/global_controller.h"

namespace sb {

SB_REGISTER_COMPONENT(FightSounds) {
    type.Field(SB_FIELD(audioSource))
        .Field(SB_FIELD(guns))
        .Field(SB_FIELD(hurtSound))
        .Field(SB_FIELD(killSound))
        .Field(SB_FIELD(switchSound))
        .Field(SB_FIELD(winSound))
        .Message(names::kTakeDamageMessage, &FightSounds::TakeDamage);
}

void FightSounds::Start() {
    level.Reset(FindComponentWithTag<LevelController>(names::kLevelControllerTag));
    if (LevelController* found = level.Get()) Listen(found->levelOverEvent, &FightSounds::Won);
}

void FightSounds::Update() {
    HearKills();
    HearWeaponSwitch();
}

void FightSounds::TakeDamage(float damage) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // damage.
    if (!(damage > 0.0f)) return;
    if (GlobalController::instance && GlobalController::instance->godMode) return;
    const double now = GetEngine().Time().time;
    // The gap runs from the last hit let through, not the last received: of hits at 10.0, 10.1 and
    // 10.3, the second is dropped and the third passes.
    if (now - lastHurtTime < kHurtGap) return;
    lastHurtTime = now;
    Play(hurtSound);
}

void FightSounds::Play(const AudioClipHandle& clip) {
    if (AudioSource* source = audioSource.Get(); source && clip) source->PlayOneShot(clip);
}

void FightSounds::HearKills() {
    const LevelController* found = level.Get();
    const std::optional<size_t> now = found ? found->LivingEnemies() : std::nullopt;
    // Needs a count from both frames, so the first count only sets the baseline. A fall from 5 to
    // 3 in one frame gives one sound.
    if (now && livingEnemies && *now < *livingEnemies) Play(killSound);
    livingEnemies = now;
}

void FightSounds::HearWeaponSwitch() {
    const PlayerGunController* loadout = guns.Get();
    if (!loadout || !loadout->HasLoaded()) return;
    // The first weapon seen is the one the level starts with: no switch to hear yet.
    if (selected && loadout->activeFirearm != selected) Play(switchSound);
    // Kept only for comparison and not dereferenced here, so it need not track the firearm's
    // lifetime.
    selected = loadout->activeFirearm;
}

void FightSounds::Won() {
    Play(winSound);
}

}  // namespace sb
