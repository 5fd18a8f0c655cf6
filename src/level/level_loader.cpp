#include "level/level_loader.h"

#include "level/level_controller.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/scene/type_builder.h"
#include "platform/ui/slider.h"
#include "player/firearm.h"
#include "player/player_controller.h"
#include "player/player_gun_controller.h"
#include "state/game_names.h"
#include "state/global_controller.h"

namespace sb {

SB_REGISTER_COMPONENT(LevelLoader) {
    type.Field(SB_FIELD(transition))
        .Field(SB_FIELD(levelController))
        .Field(SB_FIELD(gunController))
        .Field(SB_FIELD(transitionTime))
        .Operation("LoadLastCheckpointButtonClicked", &LevelLoader::LoadLastCheckpointButtonClicked)
        .Operation("LoadLevelFromButton", &LevelLoader::LoadLevelFromButton);
}

Routine LevelLoader::LoadLevel(std::string level) {
    const Weak<LevelLoader> self(this);
    PlayerSaveState* record = GlobalController::SaveRecord();
    if (record) StorePlayer(*record);
    if (transition) transition->SetTrigger("start");
    if (record) record->previousLevel = GetEngine().ActiveSceneName();

    co_await Wait::Seconds(transitionTime);
    // The routine may belong to a doorway that outlives this loader.
    if (!self) co_return;
    if (!GetEngine().LoadScene(level)) GetEngine().LoadScene(names::kLevelLoaderFallbackScene);
}

void LevelLoader::StorePlayer(PlayerSaveState& record) const {
    // Without a loadout neither the magazines nor the player's health bar are known; the
    // record keeps what it has.
    if (!gunController) return;
    // A firearm missing from the loadout keeps the magazine the record has.
    for (WeaponType type : kFirearmTypes) {
        if (const Firearm* firearm = gunController->FindFirearm(type))
            *record.LoadedOf(type) = firearm->currentAmmo;
    }
    const PlayerController* player = gunController->playerController;
    if (player && player->Healthbar) record.health = player->Healthbar->value;
}

void LevelLoader::LoadLastCheckpointButtonClicked() {
    if (!GlobalController::instance) return;
    StartRoutine(LoadLevel(GlobalController::instance->playerSaveState.currentCheckpoint));
}

void LevelLoader::LoadLevelFromButton(std::string level) {
    StartRoutine(LoadLevel(std::move(level)));
}

}  // namespace sb
