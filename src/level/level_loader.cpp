#include "level/level_loader.h"

#include "level/level_controller.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/scene/type_builder.h"
#include "state/game_names.h"
#include "state/global_controller.h"

namespace sb {

SB_REGISTER_COMPONENT(LevelLoader) {
    type.Field("transition", &LevelLoader::transition)
        .Field("levelController", &LevelLoader::levelController)
        .Field("transitionTime", &LevelLoader::transitionTime)
        .Operation("LoadLastCheckpointButtonClicked", &LevelLoader::LoadLastCheckpointButtonClicked)
        .Operation("LoadLevelFromButton", &LevelLoader::LoadLevelFromButton);
}

Routine LevelLoader::LoadLevel(std::string level) {
    const Weak<LevelLoader> self(this);
    PlayerSaveState* record =
        GlobalController::instance ? &GlobalController::instance->playerSaveState : nullptr;
    if (record) StorePlayer(*record);
    if (transition) transition->SetTrigger("start");
    if (record) record->previousLevel = GetEngine().ActiveSceneName();

    co_await Wait::Seconds(transitionTime);
    // The routine may belong to a doorway that outlives this loader.
    if (!self) co_return;
    if (!GetEngine().LoadScene(level)) GetEngine().LoadScene(names::kLevelLoaderFallbackScene);
}

void LevelLoader::StorePlayer(PlayerSaveState& record) const {
    (void)record;  // magazines and health are stored here once the loadout exists
}

void LevelLoader::LoadLastCheckpointButtonClicked() {
    if (!GlobalController::instance) return;
    StartRoutine(LoadLevel(GlobalController::instance->playerSaveState.currentCheckpoint));
}

void LevelLoader::LoadLevelFromButton(std::string level) {
    StartRoutine(LoadLevel(std::move(level)));
}

}  // namespace sb
