#pragma once

#include "platform/core/component.h"

namespace sb {

class LevelController;
class SceneObject;

/// Brings in a prepared group of enemies on request and has the level count them, so the
/// level is not won while they live. A group comes in once: asking again changes nothing.
class EnableEnemies : public Component {
  public:
    /// The group: a parent whose direct children are the enemies; normally inactive.
    SceneObject* Enemies = nullptr;

    void Awake() override;

    /// Activates the group and counts each child tagged "Enemy", in child order.
    void SpawnEnemies();

    bool HasSpawned() const { return spawned; }

  private:
    LevelController* levelController = nullptr;
    bool spawned = false;
};

}  // namespace sb
