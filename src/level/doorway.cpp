#include "level/doorway.h"

#include <array>

#include "level/level_controller.h"
#include "level/level_loader.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/printable.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/physics/collision_2d.h"
#include "platform/scene/type_builder.h"
#include "player/player_recognition.h"
#include "state/game_names.h"
#include "state/global_controller.h"

namespace sb {

std::span<const EnumName> EnumNames<Progression>::Values() {
    static constexpr std::array<EnumName, 2> names{{{"Forward", 0}, {"Backward", 1}}};
    return names;
}

SB_REGISTER_COMPONENT(Doorway) {
    type.Field(SB_FIELD(doorwayClosed))
        .Field(SB_FIELD(doorwayOpened))
        .Field(SB_FIELD(upgradeAlertMessage))
        .Field(SB_FIELD(progression))
        .Operation("CloseDoor", &Doorway::CloseDoor)
        .Operation("OpenDoor", &Doorway::OpenDoor)
        .Operation("ProgressToLevel", &Doorway::ProgressToLevel)
        .Operation("GoBackToUpgradeBench", &Doorway::GoBackToUpgradeBench);
}

namespace {

void ShowAll(const std::vector<SceneObject*>& objects, bool shown) {
    for (SceneObject* object : objects) {
        if (object) object->SetActive(shown);
    }
}

}  // namespace

void Doorway::Awake() {
    levelController = FindComponentWithTag<LevelController>(names::kLevelControllerTag);
    if (levelController) Listen(levelController->levelOverEvent, &Doorway::OpenDoor);
    if (upgradeAlertMessage) upgradeAlertMessage->SetActive(false);
    CloseDoor();
}

void Doorway::Start() {
    upgradeBench = FindComponentWithTag<LevelBench>(names::kUpgradeBenchTag);
}

void Doorway::CloseDoor() {
    ShowAll(doorwayOpened, false);
    ShowAll(doorwayClosed, true);
}

void Doorway::OpenDoor() {
    ShowAll(doorwayOpened, true);
    ShowAll(doorwayClosed, false);
    // A level won before opens its doors in its first frame, which may come before this
    // doorway's Start: the bench is looked up here too, so that it still holds the player.
    if (!upgradeBench) upgradeBench = FindComponentWithTag<LevelBench>(names::kUpgradeBenchTag);
    if (!upgradeBench || upgradeBench->HasBeenUsed()) return;
    // Solid until the scene ends, so that a player who skipped the bench bumps into it.
    for (SceneObject* opened : doorwayOpened) {
        if (!opened) continue;
        if (auto* box = opened->GetComponent<BoxCollider2D>()) box->SetTrigger(false);
    }
}

void Doorway::OnDoorTriggerEnter(Collider2D& collider) {
    if (IsPlayerCollider(collider)) ProgressToLevel();
}

void Doorway::OnDoorCollided(const Collision2D& collision) {
    // Only the player's contact counts: a crate or a stray bullet must not leave the doorway
    // deaf to the player for the rest of the scene.
    if (alreadyInteracted || !collision.collider || !IsPlayerCollider(*collision.collider)) return;
    alreadyInteracted = true;
    if (!upgradeBench || upgradeBench->HasBeenUsed()) {
        OnDoorTriggerEnter(*collision.collider);
    } else if (upgradeAlertMessage) {
        upgradeAlertMessage->SetActive(true);
    }
}

void Doorway::ProgressToLevel() {
    alreadyInteracted = false;
    const int level = names::ParseLevelSceneName(GetEngine().ActiveSceneName()).level;
    const std::string world = GlobalController::instance
                                  ? GlobalController::instance->playerSaveState.currentWorld
                                  : std::string();
    const int step = progression == Progression::Forward ? 1 : -1;
    std::string target = names::FormatLevelSceneName(world, level + step);
    // Past the world's last (or first) level there is no scene to step to: the story goes
    // back to the lobby, as the loader's fallback would, without a failed load on the way.
    if (!GetEngine().HasScene(target)) {
        Log::Info("No level " + Printable(target) + " after " +
                  Printable(GetEngine().ActiveSceneName()) + ": back to the lobby");
        target = names::kLevelLoaderFallbackScene;
    }
    if (levelController && levelController->LevelLoader)
        StartRoutine(levelController->LevelLoader->LoadLevel(target));
}

void Doorway::GoBackToUpgradeBench() {
    if (upgradeAlertMessage) upgradeAlertMessage->SetActive(false);
    alreadyInteracted = false;
}

}  // namespace sb
