/*
 * Takes a weapon pickup from its look to its collection: Awake picks the sprite and may hide it
 * until the level-completed event, and a touch either unlocks the weapon or, when it is already
 * owned, turns into ammunition. The trigger handler brackets its work with PickupCollection's
 * Begin and Finish, and a null from Begin ends it with nothing given.
 */
#include "player/weapon_pickup.h"

#include "level/level_controller.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/type_builder.h"
#include "player/pickup_collection.h"
#include "player/player_gun_controller.h"
#include "state/game_names.h"
#include "state/global_controller.h"

namespace sb {

SB_REGISTER_COMPONENT(WeaponPickup) {
    type.Field(SB_FIELD(spawnAfterLevel))
        .Field(SB_FIELD(pickupSound))
        .Field(SB_FIELD(weaponType))
        .Field(SB_FIELD(pistol))
        .Field(SB_FIELD(shotgun))
        .Field(SB_FIELD(Rifle));
}

void WeaponPickup::Awake() {
    levelControlelr = FindComponentWithTag<LevelController>(names::kLevelControllerTag);
    if (levelControlelr) Listen(levelControlelr->levelCompletedEvent, &WeaponPickup::LevelComplete);
    spriteRenderer = GetComponent<SpriteRenderer>();
    if (spriteRenderer) {
        const std::string* look = weaponType == WeaponType::Rifle     ? &Rifle
                                  : weaponType == WeaponType::Shotgun ? &shotgun
                                  : weaponType == WeaponType::Pistol  ? &pistol
                                                                      : nullptr;
        // A type outside the three, or an empty name, leaves the sprite the renderer already has.
        if (look && !look->empty()) spriteRenderer->SetSprite(*look);
    }
    if (spawnAfterLevel) PickupCollection::Show(spriteRenderer, false);
}

void WeaponPickup::LevelComplete() {
    if (spawnAfterLevel) PickupCollection::Show(spriteRenderer, true);
}

void WeaponPickup::OnTriggerEnter2D(Collider2D& other) {
    SceneObject* player =
        PickupCollection::Begin(other, used, spriteRenderer, audioSource, pickupSound);
    if (!player) return;
    const PlayerSaveState* record = GlobalController::SaveRecord();
    // Ownership is read before anything is unlocked, because UnlockWeapon would set the flag this
    // test looks at. A type for which StatsOf gives null never counts as owned.
    const bool ownedFirearm =
        record && record->StatsOf(weaponType) && record->IsUnlocked(weaponType);
    std::string message = "You have unlocked the " + WeaponTypeName(weaponType) + "!";
    if (ownedFirearm)
        message = GiveAmmunition(*player);
    else if (GlobalController::instance)
        GlobalController::instance->UnlockWeapon(weaponType);
    PickupCollection::Finish(GetObject(), levelControlelr, std::move(message));
}

// Relies on the caller having found a save record, so the pointer is not tested again. An entry
// without stats gives 0 rounds, and the message is returned even when the player has no
// PlayerGunController.
std::string WeaponPickup::GiveAmmunition(SceneObject& player) {
    const PlayerSaveState* record = GlobalController::SaveRecord();
    const std::optional<WeaponStats>* stats = record->StatsOf(weaponType);
    const int rounds = stats && stats->has_value() ? (*stats)->magazineSize : 0;
    if (auto* loadout = player.GetComponent<PlayerGunController>())
        loadout->CollectAmmo(weaponType, rounds);
    return AmmoLine(rounds, weaponType);
}

}  // namespace sb
