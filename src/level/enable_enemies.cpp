#include "level/enable_enemies.h"

#include "level/level_controller.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/scene/type_builder.h"
#include "state/game_names.h"

namespace sb {

SB_REGISTER_COMPONENT(EnableEnemies) {
    type.Field(SB_FIELD(Enemies)).Operation("SpawnEnemies", &EnableEnemies::SpawnEnemies);
}

void EnableEnemies::Awake() {
    levelController = FindComponentWithTag<LevelController>(names::kLevelControllerTag);
}

void EnableEnemies::SpawnEnemies() {
    // The level counts every registration, so a second spawn would leave it unwinnable.
    if (spawned || !Enemies) return;
    spawned = true;
    Enemies->SetActive(true);
    if (!levelController) return;
    // A copy: an enemy may leave the group while it is counted.
    const std::vector<Transform*> children = Enemies->GetTransform().Children();
    for (Transform* child : children) {
        SceneObject& enemy = child->GetObject();
        if (enemy.CompareTag(names::kEnemyTag)) levelController->AddEnemy(enemy);
    }
}

}  // namespace sb
