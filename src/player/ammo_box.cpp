/*
 * Decides in Awake whether the box may appear, draws its contents in Start, and hands them to the
 * player on contact. A box waiting for the win is hidden rather than destroyed, so that it can
 * still hear the level's completion event. PickupCollection runs the steps shared with other
 * pickups.
 */
#include "player/ammo_box.h"

#include "level/level_controller.h"
#include "platform/core/engine.h"
#include "platform/core/preference_store.h"
#include "platform/core/random.h"
#include "platform/core/scene_object.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/type_builder.h"
#include "player/pickup_collection.h"
#include "player/player_gun_controller.h"
#include "state/difficulty_effects.h"
#include "state/game_names.h"
#include "state/global_controller.h"

namespace sb {

SB_REGISTER_COMPONENT(AmmoBox) {
    type.Field(SB_FIELD(ammoType))
        .Field(SB_FIELD(spawnAfterLevel))
        .Field(SB_FIELD(pickupSound))
        .Field(SB_FIELD(amount))
        .Field(SB_FIELD(predefinedBox));
}

void AmmoBox::Awake() {
    const names::LevelSceneName level = names::ParseLevelSceneName(GetEngine().ActiveSceneName());
    // With a stored progress of 3, level 4 passes the test below (3 < 4) and level 3 does not. A
    // world without a record counts as 0.
    const int progress = GetEngine().Prefs().GetInt(names::WorldProgressKey(level.world), 0);
    // Strict: the level won last, and every earlier one, keeps its boxes hidden.
    canSpawn = progress < level.level;
    spriteRenderer = GetComponent<SpriteRenderer>();
    if (SceneObject* found = GetEngine().Find(names::kLevelControllerObject))
        levelControlelr = found->GetComponent<LevelController>();
    if (levelControlelr) Listen(levelControlelr->levelCompletedEvent, &AmmoBox::LevelComplete);
    // A box with canSpawn false stays hidden for good, because LevelComplete tests the flag again.
    if (spawnAfterLevel || !canSpawn) PickupCollection::Show(spriteRenderer, false);
}

void AmmoBox::Start() {
    if (!predefinedBox) DrawContents();
}

void AmmoBox::DrawContents() {
    // Without a save record the draw uses the defaults of a new PlayerSaveState.
    const PlayerSaveState* record = GlobalController::SaveRecord();
    const PlayerSaveState fresh;
    const PlayerSaveState& saved = record ? *record : fresh;
    // With the rifle unlocked the shotgun can be drawn even while it is locked.
    const int kinds = saved.unlockedRIfle ? 3 : saved.unlockedShotgun ? 2 : 1;
    Random& random = GetEngine().GetRandom();
    // Range leaves out its upper bound, so 2 kinds give 0 or 1. The cast needs the pistol, shotgun
    // and rifle to be the first WeaponType values, in that order.
    ammoType = static_cast<WeaponType>(random.Range(0, kinds));
    const auto& range = DifficultyEffects::Of(saved.difficulty).AmmoFor(ammoType);
    // A type without a range keeps the amount set in the scene; otherwise `upper` itself is never
    // drawn.
    if (range) amount = random.Range(range->lowest, range->upper);
}

void AmmoBox::LevelComplete() {
    if (spawnAfterLevel && canSpawn) PickupCollection::Show(spriteRenderer, true);
}

void AmmoBox::OnTriggerEnter2D(Collider2D& other) {
    SceneObject* player =
        PickupCollection::Begin(other, used, spriteRenderer, audioSource, pickupSound);
    if (!player) return;
    if (auto* loadout = player->GetComponent<PlayerGunController>())
        loadout->CollectAmmo(ammoType, amount);
    PickupCollection::Finish(GetObject(), levelControlelr, AmmoLine(amount, ammoType));
}

}  // namespace sb
