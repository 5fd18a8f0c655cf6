/*
 * Runs one routine per activation, started from Start or by the scene operation. After its delay
 * the routine looks up the player, decides from the level controller whether this is a first play,
 * and changes the reserves and health before anything is stored. The announcements run as a second
 * routine, so the save does not wait for them. The save record is read through GlobalController
 * each time it is needed and may be null.
 */
#include "level/checkpoint.h"

#include "level/level_controller.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/scene/type_builder.h"
#include "player/player_controller.h"
#include "player/player_gun_controller.h"
#include "state/game_names.h"
#include "state/global_controller.h"
#include "state/weapon_type.h"

namespace sb {

SB_REGISTER_COMPONENT(Checkpoint) {
    type.Field(SB_FIELD(ReachedCheckpointEvent))
        .Field(SB_FIELD(addedPistolAmmo))
        .Field(SB_FIELD(addedShotgunAmmo))
        .Field(SB_FIELD(addedRifleAmmo))
        .Field(SB_FIELD(addedHealth))
        .Operation("ReachedCheckPoint", &Checkpoint::StartReachedCheckPoint);
}

namespace {
constexpr float kStep = 1.0f;
}  // namespace

void Checkpoint::Awake() {
    levelController = FindComponentWithTag<LevelController>(names::kLevelControllerTag);
}

void Checkpoint::Start() {
    StartReachedCheckPoint();
}

void Checkpoint::StartReachedCheckPoint() {
    StartRoutine(ReachedCheckPoint());
}

Routine Checkpoint::ReachedCheckPoint() {
    co_await Wait::Seconds(kStep);
    player = FindComponentWithTag<PlayerGunController>(names::kPlayerTag);
    PlayerSaveState* record = GlobalController::SaveRecord();
    // Without a level controller the level counts as a first play, so the refill is still given,
    // though Publish then drops its messages.
    const bool firstPlay = !levelController || !levelController->hasBeenCompletedBefore;
    if (firstPlay && player && record) {
        // Plain sums: no cap on the reserves.
        if (record->unlockedPistol) player->totalPistolAmmo += addedPistolAmmo;
        if (record->unlockedShotgun) player->totalShotgunAmmo += addedShotgunAmmo;
        if (record->unlockedRIfle) player->totalRifleAmmo += addedRifleAmmo;
        // Health does not depend on which firearms are unlocked.
        if (player->playerController) player->playerController->CollectHealth(addedHealth);
        StartRoutine(SendMessages());
    }
    // Outside the first-play branch: a replayed level also refreshes the ammo text and stores the
    // ammo. This comes before SavePlayerData, so the refill is already in place when the record is
    // saved.
    if (player) {
        player->UpdateAmmoText();
        player->SaveAmmo();
    }
    if (GlobalController* global = GlobalController::instance) {
        global->ReachedCheckpoint();
        global->SavePlayerData();
    }
}

// Counted from the first message, pistol is due at 1 s, rifle at 2 s and shotgun at 3 s. With only
// the shotgun unlocked, its line still comes at 3 s, after two silent steps.
Routine Checkpoint::SendMessages() {
    // One message a second; a skipped one still takes its second. The flags are read when
    // each message is due.
    Publish("Checkpoint Reached");
    co_await Wait::Seconds(kStep);
    if (const PlayerSaveState* r = GlobalController::SaveRecord(); r && r->unlockedPistol)
        Publish(AmmoLine(addedPistolAmmo, WeaponType::Pistol));
    co_await Wait::Seconds(kStep);
    if (const PlayerSaveState* r = GlobalController::SaveRecord(); r && r->unlockedRIfle)
        Publish(AmmoLine(addedRifleAmmo, WeaponType::Rifle));
    co_await Wait::Seconds(kStep);
    if (const PlayerSaveState* r = GlobalController::SaveRecord(); r && r->unlockedShotgun)
        Publish(AmmoLine(addedShotgunAmmo, WeaponType::Shotgun));
}

void Checkpoint::Publish(std::string message) {
    if (levelController) levelController->PublishMessage(std::move(message));
}

}  // namespace sb
