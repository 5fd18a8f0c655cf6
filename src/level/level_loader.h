#pragma once

#include <string>

#include "platform/core/component.h"

namespace sb {

class Animator;
class LevelController;
class PlayerGunController;
class PlayerSaveState;

/// Leaves the level: stores the magazines, the health and the level left in the save record,
/// plays the transition and loads the target scene by name.
class LevelLoader : public Component {
  public:
    /// The transition overlay; receives "start".
    Animator* transition = nullptr;
    /// Kept for the scene's wiring.
    sb::LevelController* levelController = nullptr;
    /// The player's weapon loadout; may be unset (the magazines are then not stored).
    PlayerGunController* gunController = nullptr;
    /// Seconds of game time between the transition's start and the scene load.
    float transitionTime = 1.0f;

    /// The transition to scene `level`, as a timed routine of whoever runs it.
    Routine LoadLevel(std::string level);
    /// Goes to the saved checkpoint's level.
    void LoadLastCheckpointButtonClicked();
    void LoadLevelFromButton(std::string level);

  private:
    /// The magazines and the health carried into the next level.
    void StorePlayer(PlayerSaveState& record) const;
};

}  // namespace sb
