#pragma once

#include <span>
#include <vector>

#include "level/level_bench.h"
#include "platform/core/component.h"
#include "platform/scene/field_codec.h"

namespace sb {

class Collider2D;
class LevelController;
class SceneObject;
struct Collision2D;

/// Which way a doorway leads: to the next level number or to the previous one.
enum class Progression { Forward = 0, Backward = 1 };

template <>
struct EnumNames<Progression> {
    static std::span<const EnumName> Values();
};

/// A way out of the level: closed while the fight runs, open once the level is won. While the
/// level's bench is unused an open doorway is solid and shows a reminder instead of leading on.
class Doorway : public Component {
  public:
    /// Shown while closed; entries may be empty.
    std::vector<SceneObject*> doorwayClosed;
    /// Shown while open; each entry carries a box collider and the Door leaves.
    std::vector<SceneObject*> doorwayOpened;
    /// The bench reminder panel.
    SceneObject* upgradeAlertMessage = nullptr;
    Progression progression = Progression::Forward;
    /// Found at creation through the tag "LevelController".
    sb::LevelController* levelController = nullptr;
    /// The level's bench, found before the first frame; null when the level has none.
    sb::LevelBench* upgradeBench = nullptr;
    /// A solid-door contact is being handled; further ones are ignored until it is cleared.
    bool alreadyInteracted = false;

    void Awake() override;
    void Start() override;

    void CloseDoor();
    void OpenDoor();
    /// Leads on when the collider's parent is the player.
    void OnDoorTriggerEnter(Collider2D& collider);
    /// A contact with the solid doorway: leads on, or shows the bench reminder.
    void OnDoorCollided(const Collision2D& collision);
    /// Loads the next (or previous) level of the saved world; the lobby when the world has
    /// no such level.
    void ProgressToLevel();
    /// Hides the reminder and listens to contacts again.
    void GoBackToUpgradeBench();
};

}  // namespace sb
