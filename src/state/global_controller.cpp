/*
 * Keeps one live save record across scenes and applies the game's changes to it. The first
 * instance to awake claims the static pointer and runs Setup; later ones remove their own objects.
 * Setup loads the record, replaces it if it is unusable, loads the weapon table and then applies
 * the table's stats to the firearms. Changes are made in memory, and SavePlayerData asks the
 * SaveWriter to store the record.
 */
#include "state/global_controller.h"

#include <algorithm>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/preference_store.h"
#include "platform/core/scene_object.h"
#include "platform/core/text_resources.h"
#include "platform/scene/type_builder.h"
#include "state/data_service.h"
#include "state/difficulty.h"
#include "state/game_names.h"
#include "state/save_writer.h"
#include "state/weapon_type_field.h"
#include "state/world_dictionary.h"

namespace sb {

/// The event is wired in scenes like any Event<WeaponType>.
template <>
struct FieldCodec<WeaponUnlockedEvent> : FieldCodec<Event<WeaponType>> {};

SB_REGISTER_COMPONENT(GlobalController) {
    type.Field(SB_FIELD(WeaponUnlockedEvent))
        .Operation("SavePlayerData", &GlobalController::SavePlayerData)
        .Operation("UnlockWeapon", &GlobalController::UnlockWeapon)
        .Operation("ChangeWeapon", &GlobalController::ChangeWeapon)
        .Operation("ReachedCheckpoint", &GlobalController::ReachedCheckpoint)
        .Operation("ResetValues", &GlobalController::ResetValues)
        .Operation("ResetPlayerState", &GlobalController::ResetPlayerState)
        .Operation("SetGodMode", &GlobalController::SetGodMode)
        .Operation("SetDifficulty", &GlobalController::SetDifficulty);
}

GlobalController* GlobalController::instance = nullptr;

PlayerSaveState* GlobalController::SaveRecord() {
    // Null before the first instance awakes and after it is destroyed, so callers must test the
    // result.
    return instance ? &instance->playerSaveState : nullptr;
}

int GlobalController::SavedDifficulty() {
    // With no instance the answer is a fresh record's difficulty, so callers need no check of
    // their own.
    return instance ? instance->playerSaveState.difficulty : PlayerSaveState{}.difficulty;
}

GlobalController::~GlobalController() {
    // Engines come and go in tests and tools; a dead instance must not outlive its engine.
    if (instance == this) instance = nullptr;
}

void GlobalController::Awake() {
    if (!instance) {
        GetEngine().KeepAlive(GetObject());
        instance = this;
        isReady = false;
    } else if (instance != this) {
        // Returning here skips Setup, so a duplicate neither reads the save file nor asks for a
        // new write.
        GetEngine().Destroy(GetObject());
        return;
    }
    if (!isReady) Setup();
}

// Lets a call made on a duplicate, for instance from a scene's wired event, reach the live record.
// The component's own state is used only while there is no instance.
GlobalController& GlobalController::Live() {
    return instance ? *instance : *this;
}

std::optional<WeaponStats>* GlobalController::EntryFor(WeaponType type) {
    return Live().playerSaveState.StatsOf(type);
}

void GlobalController::Setup() {
    godMode = false;
    std::filesystem::path damagedCopy;
    std::optional<PlayerSaveState> loaded = DataService::LoadData(
        GetEngine().DataFolder(), kSaveFileName, &damagedCopy, &GetEngine().Service<SaveWriter>());
    if (!damagedCopy.empty())
        saveNotice =
            "Your saved game could not be read, so a new one was started. The old "
            "file is kept as " +
            damagedCopy.string();
    if (loaded) playerSaveState = std::move(*loaded);
    // The pistol, shotgun and rifle entries are dereferenced below without a test, so a null graph
    // or a record lacking an entry is replaced by a fresh one first.
    if (!loaded || !playerSaveState.HasAllWeaponEntries()) ResetPlayerState();
    playerSaveState.unlockedFlamethrower = true;
    SavePlayerData();
    // Has to come before the stats are applied, since SetStatsForFireArm takes its rows from this
    // table. A failed load is logged and leaves weaponDictionary as it was.
    LoadWeaponTable();
    // Copies: the entries are written while their stats are applied.
    SetStatsForFireArm(*playerSaveState.pistol);
    SetStatsForFireArm(*playerSaveState.shotgun);
    SetStatsForFireArm(*playerSaveState.rifle);
    isReady = true;
}

void GlobalController::LoadWeaponTable() {
    const std::optional<std::string> text = GetEngine().Resources().Load("WeaponDictionary");
    if (!text || text->empty()) {
        Log::Error("Failed to load weaponDictionary.json");
        return;
    }
    std::string error;
    std::optional<WeaponDictionary> table = WeaponDictionary::FromJson(*text, error);
    if (!table) {
        Log::Error("Failed to load weaponDictionary.json");
        Log::Warning(error);
        return;
    }
    weaponDictionary = std::move(*table);
    Log::Info("WeaponDictionary Loaded successfully");
}

void GlobalController::SavePlayerData() {
    GlobalController& live = Live();
    // Written at the end of the frame, once however many parts saved in it.
    live.GetEngine().Service<SaveWriter>().Request(live.GetEngine().DataFolder(),
                                                   live.playerSaveState, kSaveFileName);
}

// Copies damage, rate of fire and magazine size from the table row for the weapon's type and level
// into the record's entry; the level and the reserve are not touched. A row with magazineSize 0,
// for example, only logs a warning and the old stats stay. The negated comparisons also turn away
// a rateOfFire that is not a number. A save is requested on every path.
void GlobalController::SetStatsForFireArm(WeaponStats weapon) {
    std::optional<WeaponStats>* entry = EntryFor(weapon.weaponType);
    if (!entry) {
        SavePlayerData();
        return;
    }
    const WeaponStats* row = Live().weaponDictionary.FindRow(weapon.weaponType, weapon.level);
    const std::string rowName =
        WeaponTypeName(weapon.weaponType) + " level " + std::to_string(weapon.level);
    if (!row) {
        Log::Warning("No weapon table row for " + rowName + "; its stats stay as they are");
    } else if (!(row->magazineSize > 0) || !(row->rateOfFire > 0.0f)) {
        // A firearm with no rounds or no time between shots cannot be fought with.
        Log::Warning("The weapon table row for " + rowName + " has magazineSize " +
                     std::to_string(row->magazineSize) + " and rateOfFire " +
                     std::to_string(row->rateOfFire) +
                     " (both must be above 0); its stats stay as they are");
    } else if (!entry->has_value()) {
        Log::Warning("The save record has no " + WeaponTypeName(weapon.weaponType) + " entry");
    } else {
        (*entry)->damage = row->damage;
        (*entry)->rateOfFire = row->rateOfFire;
        (*entry)->magazineSize = row->magazineSize;
    }
    SavePlayerData();
}

// The level goes into the entry first, because SetStatsForFireArm picks the table row by it. A
// type without an entry is ignored and nothing is saved.
void GlobalController::UpgradeWeapon(WeaponType type, int level) {
    std::optional<WeaponStats>* entry = EntryFor(type);
    if (!entry || !entry->has_value()) return;
    (*entry)->level = level;
    SetStatsForFireArm(**entry);
}

// Starts the weapon afresh: its flag is set, its level returns to 0, its reserve becomes one
// magazine, and the table's stats are applied. For a type without an entry only the save and the
// event happen.
void GlobalController::UnlockWeapon(WeaponType type) {
    PlayerSaveState& s = Live().playerSaveState;
    std::optional<WeaponStats>* entry = EntryFor(type);
    if (entry && entry->has_value()) {
        WeaponStats& stats = **entry;
        *s.UnlockFlagOf(type) = true;
        if (stats.weaponType != type) {
            // An entry that never went through a story start carries another type: its
            // magazine means nothing here, and the stats would come from the wrong row.
            stats.weaponType = type;
            const WeaponStats* first = Live().weaponDictionary.FindRow(type, 0);
            stats.magazineSize = first ? first->magazineSize : 0;
        }
        stats.level = 0;
        *s.ReserveOf(type) = stats.magazineSize;
        SetStatsForFireArm(stats);
    }
    // The event comes last, so a listener that reads the record finds the changes above already in
    // place.
    SavePlayerData();
    Live().WeaponUnlockedEvent.Invoke(type);
}

void GlobalController::ResetPlayerState() {
    Log::Info("Resetting state");
    GlobalController& live = Live();
    live.playerSaveState = PlayerSaveState{};
    live.playerSaveState.unlockedFlamethrower = true;
    SavePlayerData();
}

void GlobalController::ChangeWeapon(WeaponType type) {
    Live().playerSaveState.lastSelectedWeapon = type;
    SavePlayerData();
}

void GlobalController::UpdateAmmo(const AmmoMap& updatedAmmo) {
    PlayerSaveState& s = Live().playerSaveState;
    for (const auto& [type, ammo] : updatedAmmo) {
        // Types without a reserve are skipped, and those missing from the map keep their count.
        if (int32_t* reserve = s.ReserveOf(type)) *reserve = ammo;
    }
    SavePlayerData();
}

void GlobalController::ReachedCheckpoint() {
    Live().playerSaveState.currentCheckpoint = GetEngine().ActiveSceneName();
}

// Restarts the story at the first world's level 1: progress and bench preferences go to 0, and for
// a world named "World1" both level names become "World1_1". The record is edited in place, not
// replaced as in ResetPlayerState, so a field that neither InitPlayerStats nor these lines set
// keeps its value.
void GlobalController::ResetValues() {
    const std::string& world = WorldDictionary::FirstWorldName();
    PreferenceStore& prefs = GetEngine().Prefs();
    prefs.SetInt(names::UpgradeBenchKey(world), 0);
    prefs.SetInt(names::WorldProgressKey(world), 0);
    prefs.SetInt(std::string(names::kShowTutorial), 0);
    PlayerSaveState& s = Live().playerSaveState;
    s.InitPlayerStats();
    s.currentLevel = s.currentCheckpoint = names::FormatLevelSceneName(world, 1);
    s.unlockedPistol = true;
    SavePlayerData();
}

void GlobalController::SetGodMode() {
    // Held on the component and not in the record, so it is not saved, and Setup starts with it
    // off.
    Live().godMode = true;
}

void GlobalController::SetDifficulty(int difficulty) {
    // Clamped before it is stored: 7 is saved as 3 and -1 as 0.
    Live().playerSaveState.difficulty = PlayableDifficulty(difficulty);
    SavePlayerData();
}

}  // namespace sb
