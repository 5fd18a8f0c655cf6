#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/routine.h"

namespace sb {

class LevelController;
class PlayerGunController;

/// Makes its level the place to resume after a death: one second after the level starts it
/// records the level as the checkpoint and, on a first play, tops up the reserves of the
/// unlocked firearms and the player's health, announced one message a second; then it saves.
class Checkpoint : public Component {
  public:
    /// Kept for the scene's wiring; the checkpoint never invokes it.
    Event<> ReachedCheckpointEvent;
    int addedPistolAmmo = 30;
    int addedShotgunAmmo = 10;
    int addedRifleAmmo = 30;
    int addedHealth = 100;
    /// The player's weapon loadout, found when the checkpoint acts.
    PlayerGunController* player = nullptr;

    void Awake() override;
    void Start() override;

    /// Waits a second, then refills (first play only), records the checkpoint and saves.
    Routine ReachedCheckPoint();
    /// Starts ReachedCheckPoint: what scenes call "ReachedCheckPoint".
    void StartReachedCheckPoint();

  private:
    Routine SendMessages();
    void Publish(std::string message);

    LevelController* levelController = nullptr;
};

}  // namespace sb
