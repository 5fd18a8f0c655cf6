#pragma once

#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "state/player_save_state.h"
#include "state/weapon_dictionary.h"
#include "state/weapon_unlocked_event.h"

namespace sb {

/// The one long-lived owner of progress: the save record, the weapon table, the
/// weapon-unlocked event and god mode. The first controller created survives every scene
/// change and becomes `instance`; a later one destroys its whole object at creation. Every
/// operation acts on `instance` and its record, whichever controller it is called on.
///
/// A weapon table that is missing, empty or unreadable is logged and leaves the table empty;
/// the controller still becomes ready, with the record's stats as they are. A firearm whose
/// type and level have no row keeps its stats, with a warning (it is still saved).
class GlobalController : public Component {
  public:
    /// Pairs in the order they are applied.
    using AmmoMap = std::vector<std::pair<WeaponType, int>>;

    static constexpr const char* kSaveFileName = "playerState.data";

    /// The live controller; null until the first one is created.
    static GlobalController* instance;
    /// The live controller's record, or null when there is no controller (a bare test scene).
    static PlayerSaveState* SaveRecord();
    /// A live controller has its record and weapon table in place (what the parts that need
    /// the record when a scene starts wait for).
    static bool IsReady() { return instance && instance->isReady; }
    /// The record's difficulty, or a new record's when there is no controller.
    static int SavedDifficulty();

    ~GlobalController() override;
    void Awake() override;

    /// Writes the live record, as it is now, to the save file at the end of the frame (one
    /// write for all the frame's saves, see SaveWriter).
    void SavePlayerData();
    /// A firearm's level and that level's stats; nothing (and no save) for other weapons.
    void UpgradeWeapon(WeaponType type, int level);
    /// Unlocks a firearm at level 0 with one magazine in reserve; saves and fires the event.
    void UnlockWeapon(WeaponType type);
    /// Replaces the record with a constructed one (flamethrower unlocked) and saves.
    void ResetPlayerState();
    void ChangeWeapon(WeaponType type);
    /// Reserve ammunition per firearm; other weapons are skipped. One save.
    void UpdateAmmo(const AmmoMap& updatedAmmo);
    /// Copies damage, rate of fire and magazine size from the row for the weapon's type and
    /// level into the record's entry for that type, and saves.
    void SetStatsForFireArm(WeaponStats weapon);
    /// The active scene becomes the checkpoint; not saved here.
    void ReachedCheckpoint();
    /// A fresh story at the first world's first level: progress keys and record reset; saves.
    void ResetValues();
    void SetGodMode();
    /// Stores the difficulty clamped to 0..3 and saves.
    void SetDifficulty(int difficulty);
    /// What the player should be told once about the save (it could not be read, and where
    /// the damaged copy is), then nothing; empty when all is well.
    std::string TakeSaveNotice() { return std::exchange(saveNotice, {}); }

    PlayerSaveState playerSaveState;
    sb::WeaponUnlockedEvent WeaponUnlockedEvent;
    WeaponDictionary weaponDictionary;
    bool godMode = false;
    bool isReady = false;

  private:
    std::string saveNotice;

    GlobalController& Live();
    std::optional<WeaponStats>* EntryFor(WeaponType type);
    void Setup();
    void LoadWeaponTable();
};

}  // namespace sb
