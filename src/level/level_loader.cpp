#include "level/level_loader.h"

#include "level/level_controller.h"
#include "platform/animation/animator.h"

#include "platform/scene/type_builder.h"

namespace sb {

SB_REGISTER_COMPONENT(LevelLoader) {
    type.Field("transition", &LevelLoader::transition)
        .Field("levelController", &LevelLoader::levelController)
        .Field("transitionTime", &LevelLoader::transitionTime)
        .Operation("LoadLastCheckpointButtonClicked", &LevelLoader::LoadLastCheckpointButtonClicked)
        .Operation("LoadLevelFromButton", &LevelLoader::LoadLevelFromButton);
}

Routine LevelLoader::LoadLevel(std::string) {
    co_return;
}
void LevelLoader::LoadLastCheckpointButtonClicked() {}
void LevelLoader::LoadLevelFromButton(std::string) {}

}  // namespace sb
