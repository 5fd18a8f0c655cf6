/*
 * Restores the weapons, then fires, reloads and switches them. Start waits for the global
 * controller, LoadPlayer copies the save record into the pools, magazines and selection, and as
 * its last step it tells the player controller, which then restores health. In play LateUpdate
 * fires while the shooting joystick is pushed far enough. A reload spans two calls, Reload
 * starting the animation and FinishReload moving the rounds, with isReloading refusing shots in
 * between. Every switch goes through SetActiveFirearm, which writes the choice to the save record
 * and cancels a running reload.
 */
#include "player/player_gun_controller.h"

#include <algorithm>
#include <string>

#include "level/level_controller.h"
#include "level/tutorial.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/preference_store.h"
#include "platform/core/scene_object.h"
#include "platform/scene/type_builder.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "platform/ui/text.h"
#include "player/firearm.h"
#include "player/player_controller.h"
#include "state/game_names.h"
#include "state/global_controller.h"
#include "state/world_dictionary.h"

namespace sb {

// FinishReload has to stay an operation: the end of the reload animation calls it, while this
// class calls it directly only on loading.
SB_REGISTER_COMPONENT(PlayerGunController) {
    type.RequiredField(SB_FIELD(playerController))
        .Field(SB_FIELD(ammoText))
        .Field(SB_FIELD(emptyMagazineColor))
        .Field(SB_FIELD(allFirearms))
        .Field(SB_FIELD(alternateSwitchWeaponSprites))
        .Field(SB_FIELD(switchWeaponSprite))
        .Field(SB_FIELD(totalPistolAmmo))
        .Field(SB_FIELD(totalRifleAmmo))
        .Field(SB_FIELD(totalShotgunAmmo))
        .Field(SB_FIELD(activeFirearm))
        .Field(SB_FIELD(reloadSound))
        .Field(SB_FIELD(emptySound))
        .Operation("CycleThroughWeaponsMobile", &PlayerGunController::CycleThroughWeaponsMobile)
        .Operation("CycleThroughWeaponsRecursive",
                   &PlayerGunController::CycleThroughWeaponsRecursive)
        .Operation("Reload", &PlayerGunController::Reload)
        .Operation("FinishReload", &PlayerGunController::FinishReload)
        .Operation("UpdateAmmoText", &PlayerGunController::UpdateAmmoText)
        .Operation("SaveAmmo", &PlayerGunController::SaveAmmo);
}

namespace {

constexpr float kFireDeflection = 0.2f;
constexpr float kLoadPollSeconds = 0.1f;
constexpr int kRespawnPistolAmmo = 30;
constexpr int kRespawnRifleAmmo = 30;
constexpr int kRespawnShotgunAmmo = 15;
constexpr const char* kShootTrigger = "shoot";
constexpr const char* kReloadTrigger = "reload";

/// The switch button's icon for a weapon: its index, and the shortest icon list that has it.
/// The knife and the flamethrower stand in the other order there than in the weapon types.
int IconIndexOf(WeaponType type) {
    switch (type) {
        case WeaponType::Pistol:
            return 0;
        case WeaponType::Shotgun:
            return 1;
        case WeaponType::Rifle:
            return 2;
        case WeaponType::Flamethrower:
            return 3;
        case WeaponType::Mele:
            return 4;
    }
    return -1;
}

void SetTrigger(Animator* anim, const std::string& name) {
    if (anim) anim->SetTrigger(name);
}

}  // namespace

// --- restoring the loadout --------------------------------------------------------------

void PlayerGunController::Start() {
    // Taken before loading starts, since UpdateAmmoText may tint the text.
    if (ammoText) loadedMagazineColor = ammoText->color;
    StartRoutine(LoadPlayerInfo());
}

Routine PlayerGunController::LoadPlayerInfo() {
    // LoadPlayer relies on GlobalController::instance, so it must not run before this wait ends.
    co_await Wait::Until(&GlobalController::IsReady, kLoadPollSeconds);
    Listen(GlobalController::instance->WeaponUnlockedEvent, &PlayerGunController::WeaponUnlocked);
    LoadPlayer();
}

void PlayerGunController::LoadPlayer() {
    const PlayerSaveState& save = GlobalController::instance->playerSaveState;
    // The pools come before the selection because SetActiveFirearm already shows them in the
    // ammunition text.
    for (WeaponType type : kFirearmTypes) *PoolOf(type) = *save.ReserveOf(type);
    SetActiveFirearm(save.lastSelectedWeapon);
    for (WeaponType type : kFirearmTypes) {
        if (Firearm* firearm = FindFirearm(type)) firearm->currentAmmo = *save.LoadedOf(type);
    }
    for (WeaponType type : kFirearmTypes) {
        int& pool = *PoolOf(type);
        pool = std::max(pool, 0);
        // A respawn tops the pools up here only; the save record follows as they change.
        const int respawnPool =
            *OfFirearm(type, &kRespawnPistolAmmo, &kRespawnShotgunAmmo, &kRespawnRifleAmmo);
        // Raises a small reserve and leaves a large one: a pistol pool of 12 becomes 30, one of 45
        // stays. isRespawn still holds here because the player controller clears it only in
        // PlayerFinishedLoading, below.
        if (save.isRespawn && save.IsUnlocked(type) && pool <= respawnPool) pool = respawnPool;
    }
    // Tops up the selected firearm from its pool without waiting for an animation and refreshes
    // the text, which SetActiveFirearm wrote before the magazines were restored. The shotgun gains
    // one shell here and reloads on if more fit.
    FinishReload();
    // Set before the event runs, so that its listeners find HasLoaded true.
    loaded = true;
    if (playerController) playerController->PlayerFinishedLoading();
}

// --- selecting --------------------------------------------------------------------------

Firearm* PlayerGunController::FindFirearm(WeaponType type) const {
    for (Firearm* firearm : allFirearms) {
        if (firearm && firearm->weaponType == type) return firearm;
    }
    return nullptr;
}

bool PlayerGunController::SetActiveFirearm(WeaponType weaponType) {
    PlayerSaveState* save = GlobalController::SaveRecord();
    if (!save || !save->IsUnlocked(weaponType)) return false;
    Firearm* chosen = FindFirearm(weaponType);
    if (!chosen) {
        Log::Warning("PlayerGunController: no firearm of type " + WeaponTypeName(weaponType) +
                     " in allFirearms");
        return false;
    }
    const int icon = IconIndexOf(weaponType);
    if (switchWeaponSprite && icon >= 0 &&
        alternateSwitchWeaponSprites.size() > static_cast<size_t>(icon))
        switchWeaponSprite->SetSprite(alternateSwitchWeaponSprites[icon].name);
    // The old animation's end may still arrive; the flag makes the next FinishReload do nothing,
    // so the reload of the weapon put away cannot fill the new one.
    if (isReloading) ignoreReload = true;
    isReloading = false;
    activeFirearm = chosen;
    activeFirearm->GetObject().SetActive(true);
    SetTrigger(Anim(), activeFirearm->animName);
    DeactivateOtherFirearms();
    // Only the selected firearm takes its saved stats, so a change in the record reaches the
    // others when they are next selected.
    SetActiveFireArmStats();
    UpdateAmmoText();
    save->lastSelectedWeapon = weaponType;
    GlobalController::instance->SavePlayerData();
    return true;
}

void PlayerGunController::DeactivateOtherFirearms() {
    for (Firearm* firearm : allFirearms) {
        if (firearm && firearm != activeFirearm) firearm->GetObject().SetActive(false);
    }
}

void PlayerGunController::SetActiveFireArmStats() {
    PlayerSaveState* save = GlobalController::SaveRecord();
    if (!save || !activeFirearm) return;
    const std::optional<WeaponStats>* stats = save->StatsOf(activeFirearm->weaponType);
    // The knife and the flamethrower keep their scene values.
    if (!stats || !stats->has_value()) return;
    activeFirearm->damage = (*stats)->damage;
    activeFirearm->rateOfFire = (*stats)->rateOfFire;
    activeFirearm->magazineCapacity = (*stats)->magazineSize;
}

void PlayerGunController::CycleThroughWeaponsMobile() {
    const int current = activeFirearm ? static_cast<int>(activeFirearm->weaponType) : -1;
    CycleThroughWeaponsRecursive(current + 1);
}

void PlayerGunController::CycleThroughWeaponsRecursive(int currentWeapon) {
    // The list's length stands for the number of weapon types, so allFirearms needs one entry per
    // type for the wrap to fall in the right place.
    const int length = static_cast<int>(allFirearms.size());
    // The knife is never refused, so one round always finds a weapon; the bound only guards
    // a loadout that lacks one.
    for (int tries = 0; tries <= length && !PlayerIsLocked(); ++tries) {
        // Past the end, type 0 is tried in the same turn and the search goes on at 1: with five
        // weapons and type 4 selected it starts at 5 and tries 0, 1, 2 and so on.
        if (currentWeapon >= length) {
            if (SetActiveFirearm(static_cast<WeaponType>(0))) return;
            currentWeapon = 1;
        } else {
            if (SetActiveFirearm(static_cast<WeaponType>(currentWeapon))) return;
            ++currentWeapon;
        }
    }
}

void PlayerGunController::WeaponUnlocked(WeaponType newWeapon) {
    // Selecting first copies the saved stats into the firearm, so the capacity used next is the
    // saved one; the text is written again because the selection showed the old magazine.
    SetActiveFirearm(newWeapon);
    if (Firearm* unlocked = FindFirearm(newWeapon))
        unlocked->currentAmmo = unlocked->magazineCapacity;
    UpdateAmmoText();
    // True only when the player and level controllers exist, so the pointers below can be
    // followed.
    if (TutorialHintsWanted()) {
        if (Tutorial* tutorial = playerController->levelController->GetTutorial())
            tutorial->HighlightSwitchButton();
    }
}

// --- firing -----------------------------------------------------------------------------

bool PlayerGunController::PlayerIsLocked() const {
    return playerController && playerController->playerLocked;
}

Animator* PlayerGunController::Anim() const {
    return playerController ? playerController->anim : nullptr;
}

void PlayerGunController::Update() {
    // Counts down even during a lock, unlike shotTimer, which stands still until the player is
    // released.
    if (dryFireTimer > 0.0f) dryFireTimer -= GetEngine().Time().deltaTime;
    if (PlayerIsLocked()) return;
    if (shotTimer > 0.0f) shotTimer -= GetEngine().Time().deltaTime;
}

void PlayerGunController::LateUpdate() {
    if (shotTimer > 0.0f || !playerController || !playerController->shootingJoystick) return;
    if (playerController->shootingJoystick->IsDeflected(kFireDeflection)) Shoot();
}

void PlayerGunController::Shoot() {
    if (!activeFirearm || isReloading || PlayerIsLocked()) return;
    const bool knife = activeFirearm->weaponType == WeaponType::Mele;
    // shotTimer is left alone here, so a firearm just reloaded can fire at once; the click has its
    // own timer.
    if (activeFirearm->currentAmmo <= 0 && !knife) {
        DryFire();
        return;
    }
    // rateOfFire is the pause in seconds, not shots per second: 0.25 allows about four shots a
    // second.
    shotTimer = activeFirearm->rateOfFire;
    SetTrigger(Anim(), kShootTrigger);
    if (knife) {
        activeFirearm->Mele();
        return;
    }
    activeFirearm->Shoot();
    UpdateAmmoText();
    if (activeFirearm->currentAmmo == 0) Reload();
}

void PlayerGunController::DryFire() {
    if (dryFireTimer > 0.0f) return;
    dryFireTimer = kDryFireGap;
    PlaySound(emptySound);
}

void PlayerGunController::PlaySound(const AudioClipHandle& clip) {
    if (clip && playerController && playerController->audioSource)
        playerController->audioSource->PlayOneShot(clip);
}

// --- reloading --------------------------------------------------------------------------

int* PlayerGunController::PoolOf(WeaponType type) {
    return OfFirearm(type, &totalPistolAmmo, &totalShotgunAmmo, &totalRifleAmmo);
}

const int* PlayerGunController::PoolOf(WeaponType type) const {
    return OfFirearm(type, &totalPistolAmmo, &totalShotgunAmmo, &totalRifleAmmo);
}

void PlayerGunController::Reload() {
    if (PlayerIsLocked() || !activeFirearm) return;
    const WeaponType type = activeFirearm->weaponType;
    if (type == WeaponType::Mele) return;
    // Refused before isReloading is set, since without an animation no FinishReload would come to
    // clear it.
    if (const int* pool = PoolOf(type); pool && *pool <= 0) {
        Publish("No " + WeaponTypeName(type) + " Ammo Left");
        return;
    }
    isReloading = true;
    SetTrigger(Anim(), kReloadTrigger);
    PlaySound(reloadSound);
}

void PlayerGunController::FinishReload() {
    if (ignoreReload) {
        ignoreReload = false;
        return;
    }
    // Cleared before the shotgun's next shell is asked for: if Reload refuses because the player
    // is locked, the loaded shells can still be fired afterwards.
    isReloading = false;
    if (!activeFirearm) return;
    const WeaponType type = activeFirearm->weaponType;
    int* pool = PoolOf(type);
    if (!pool) return;  // the knife and the flamethrower hold no rounds
    const int capacity = activeFirearm->magazineCapacity;
    const int magazine = activeFirearm->currentAmmo;
    PlayerSaveState* save = GlobalController::SaveRecord();
    if (type == WeaponType::Shotgun) {
        // One shell per animation; the next one starts its own.
        if (magazine < capacity && *pool >= 1) {
            // Capacity 6 with 3 loaded and 2 in reserve goes to 4 and 1, then 5 and 0, and stops
            // there.
            activeFirearm->currentAmmo = magazine + 1;
            --*pool;
            if (magazine + 1 < capacity && *pool >= 1) Reload();
        }
    } else {
        // Capacity 12 with 5 loaded lacks 7: a pool of 20 gives 12 and 13, a pool of 4 gives 9 and
        // 0. A magazine above capacity makes missing negative and returns the surplus to the pool.
        const int missing = capacity - magazine;
        if (*pool >= missing) {
            activeFirearm->currentAmmo = capacity;
            *pool -= missing;
        } else {
            activeFirearm->currentAmmo = magazine + *pool;
            *pool = 0;
        }
    }
    if (save) *save->ReserveOf(type) = *pool;
    UpdateAmmoText();
}

// --- ammunition -------------------------------------------------------------------------

void PlayerGunController::UpdateAmmoText() {
    if (!ammoText) return;
    const int* pool = activeFirearm ? PoolOf(activeFirearm->weaponType) : nullptr;
    ammoText->text =
        pool ? std::to_string(activeFirearm->currentAmmo) + "/" + std::to_string(*pool) : "";
    // Weapons without a pool show no text, and the pool test keeps their count from choosing the
    // empty colour.
    ammoText->SetColor(pool && activeFirearm->currentAmmo <= 0 ? emptyMagazineColor
                                                               : loadedMagazineColor);
}

void PlayerGunController::CollectAmmo(WeaponType type, int amount) {
    if (int* pool = PoolOf(type)) {
        *pool += amount;
        // The record gets the same amount added, also for a firearm that is not selected, since
        // FinishReload writes back only the selected one's reserve.
        if (PlayerSaveState* save = GlobalController::SaveRecord())
            *save->ReserveOf(type) += amount;
    }
    UpdateAmmoText();
    if (TutorialHintsWanted()) {
        if (Tutorial* tutorial = playerController->levelController->GetTutorial())
            tutorial->HighlightReloadButton();
    }
}

void PlayerGunController::SaveAmmo() {
    if (!GlobalController::instance) return;
    GlobalController::AmmoMap pools;
    // Only the reserves are handed over; the rounds in the magazines are not part of this call.
    for (WeaponType type : kFirearmTypes) pools.emplace_back(type, *PoolOf(type));
    GlobalController::instance->UpdateAmmo(pools);
}

// --- the level --------------------------------------------------------------------------

LevelController* PlayerGunController::Level() const {
    return playerController ? playerController->levelController : nullptr;
}

void PlayerGunController::Publish(const std::string& message) {
    if (LevelController* level = Level()) level->PublishMessage(message);
}

bool PlayerGunController::TutorialHintsWanted() const {
    const LevelController* level = Level();
    // An unset preference reads as 0, so no hints appear unless it was set to 1.
    return level && level->world == WorldDictionary::FirstWorldName() && level->lvl == 1 &&
           GetEngine().Prefs().GetInt(std::string(names::kShowTutorial), 0) == 1;
}

}  // namespace sb
