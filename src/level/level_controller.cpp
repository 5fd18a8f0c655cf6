#include "level/level_controller.h"

#include "level/level_loader.h"
#include "platform/animation/animator.h"
#include "platform/scene/type_builder.h"
#include "platform/ui/text.h"

namespace sb {

SB_REGISTER_COMPONENT(LevelController) {}

void LevelController::Awake() {}
void LevelController::Start() {}
void LevelController::PublishMessage(std::string) {}
void LevelController::AddEnemy(SceneObject&) {}
void LevelController::EnemyKilled(SceneObject&) {}
void LevelController::PlayerReady() {}
void LevelController::Lose() {}
void LevelController::RestartFromCheckpoint() {}
void LevelController::ReturnToLobby() {}
void LevelController::Restart() {}
void LevelController::ShowTutorialAlert(std::string) {}
void LevelController::AskAboutTutorial() {}
void LevelController::ShowReloadTutorial() {}
void LevelController::ShowSwitchWeaponTutorial() {}
void LevelController::ShowShootingTutorial() {}
void LevelController::ShowUpgradeBenchTutorial() {}
void LevelController::ShowEnemyTutorial() {}
void LevelController::HideOtherUI() {}
void LevelController::ShowOtherUI() {}
void LevelController::FindPlayer() {}
void LevelController::DisableEnemies() {}
void LevelController::EnableEnemiesBasedOnDiff(int) {}
void LevelController::InitLevel() {}
void LevelController::UpdateEnemyCount() {}
void LevelController::Win() {}
void LevelController::SetPlayerLocked(bool) {}

}  // namespace sb
