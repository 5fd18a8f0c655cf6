/*
 * Checks the controller that holds the live save record: how it starts from a file, copies weapon
 * stats from a table, unlocks and upgrades weapons, and resets progress. Saving has two stages,
 * and the tests count both: each save raises SaveCount at once, while the disk is written at the
 * end of the frame or when SaveWriter is flushed. The first controller becomes the shared instance
 * and outlives scene changes, so a test that needs a new start resets the engine before it calls
 * Create again.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/preference_store.h"
#include "state/data_service.h"
#include "state/global_controller.h"
#include "state/player_save_state_codec.h"
#include "state/save_writer.h"
#include "support/test_engine.h"

namespace sb {
namespace {

// Rows for levels 0..2 of the three firearms; level 0 differs from the story-start stats so
// that copying is visible.
constexpr const char* kTable = R"({"weapons": [
    {"weaponType": 0, "level": 0, "damage": 5.5, "magazineSize": 11, "rateOfFire": 0.3},
    {"weaponType": 0, "level": 1, "damage": 6.5, "magazineSize": 12, "rateOfFire": 0.28},
    {"weaponType": 1, "level": 0, "damage": 3.5, "magazineSize": 8, "rateOfFire": 0.5},
    {"weaponType": 1, "level": 1, "damage": 4.5, "magazineSize": 9, "rateOfFire": 0.45},
    {"weaponType": 2, "level": 0, "damage": 10.5, "magazineSize": 21, "rateOfFire": 0.21},
    {"weaponType": 2, "level": 2, "damage": 14.5, "magazineSize": 25, "rateOfFire": 0.15}]})";

// Puts a weapon table and an empty scene in place before each test creates an engine, since the
// controller needs the table at start-up. Tests that want another table overwrite the file before
// calling Create.
class GlobalControllerTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        WriteAsset("resources/WeaponDictionary.json", kTable);
        WriteAsset("scenes/World1_5.json", R"({"objects": []})");
    }

    // Makes an engine only when there is none. A test may thus prepare the engine itself, or drop
    // it and call this again to play a second start on the same data folder.
    GlobalController& Create() {
        if (!engine_) MakeEngine();
        return GetEngine().CreateObject("GlobalObject").AddComponent<GlobalController>();
    }

    // Has to run before Create, because the controller reads the save as it starts.
    void PutSave(const PlayerSaveState& s) {
        const auto bytes = PlayerSaveStateCodec::Encode(s);
        folder_.Write("data/playerState.data", std::string(bytes.begin(), bytes.end()));
    }
    /// The save file as it is once the frame's saves are written.
    std::optional<PlayerSaveState> FileRecord() {
        // Saves wait in memory until the frame ends. Without the flush the file could be missing
        // or hold an older record.
        GetEngine().Service<SaveWriter>().Flush();
        std::ifstream in(Data() / "playerState.data", std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        return PlayerSaveStateCodec::Decode(bytes);
    }
    /// How many times `action` writes the save file.
    static uint64_t Writes(const std::function<void()>& action) {
        // SaveCount rises with each save requested, even when several of them later become one
        // disk write. WriteCount is the counter for the disk.
        const uint64_t before = DataService::SaveCount();
        action();
        return DataService::SaveCount() - before;
    }

    LogCapture log_;
};

TEST_F(GlobalControllerTest, FirstStartOnACleanInstall) {
    GlobalController* made = nullptr;
    EXPECT_EQ(Writes([&] { made = &Create(); }), 5u);  // new file, flamethrower, three stat copies
    GlobalController& c = *made;
    EXPECT_EQ(GlobalController::instance, &c);
    // Start-up completes while the component is being added, so no step is needed before the
    // record can be used.
    EXPECT_TRUE(c.isReady);
    EXPECT_FALSE(c.godMode);
    EXPECT_TRUE(log_.Contains(LogLevel::Log, "WeaponDictionary Loaded successfully"));
    EXPECT_EQ(c.weaponDictionary.weapons.size(), 6u);
    // All entries of a constructed record read Pistol: the pistol row lands on the pistol.
    EXPECT_EQ(c.playerSaveState.pistol, (WeaponStats{WeaponType::Pistol, 0, 5.5f, 11, 0.3f}));
    // The shotgun and rifle entries still carry the pistol's type, so their own table rows do not
    // reach them and they keep their constructed values.
    EXPECT_EQ(c.playerSaveState.shotgun, WeaponStats{});
    EXPECT_EQ(c.playerSaveState.rifle, WeaponStats{});
    EXPECT_TRUE(c.playerSaveState.unlockedFlamethrower);
    EXPECT_EQ(FileRecord(), c.playerSaveState);
    EXPECT_EQ(log_.Count(LogLevel::Error), 0);
}

// However many parts save in a frame, the disk is asked once, at the frame's end, for the
// record as the frame's last save saw it; a frame that saves nothing, or nothing new, writes
// nothing.
TEST_F(GlobalControllerTest, AFramesSavesAreOneWriteOfTheRecordAsLastSaved) {
    const uint64_t writes = DataService::WriteCount();
    GlobalController& c = Create();  // the first start's five saves
    // All five saves are still pending, as no frame has ended yet.
    EXPECT_FALSE(std::filesystem::exists(Data() / "playerState.data"));
    Step();
    EXPECT_EQ(DataService::WriteCount(), writes + 1);
    EXPECT_EQ(FileRecord(), c.playerSaveState);

    PlayerSaveState& s = c.playerSaveState;
    EXPECT_EQ(Writes([&] {
                  c.ChangeWeapon(WeaponType::Shotgun);
                  c.SetDifficulty(3);
                  c.UpdateAmmo({{WeaponType::Rifle, 55}});
              }),
              3u);
    // A copy taken before the unsaved change below, to compare with what the disk receives.
    const PlayerSaveState lastSaved = s;
    s.currentLevel = "World1_9";  // changed, not saved
    Step();
    EXPECT_EQ(DataService::WriteCount(), writes + 2);
    // The pending write holds the record as it was at the last save, so World1_9 is not in the
    // file although it was set before the frame ended.
    EXPECT_EQ(FileRecord(), lastSaved);
    Step(2);
    EXPECT_EQ(DataService::WriteCount(), writes + 2);

    // Saves that leave the file as it is ask the disk for nothing: the same weapon chosen
    // again, or a start that loads the save and saves it back unchanged.
    s.currentLevel = lastSaved.currentLevel;
    c.ChangeWeapon(WeaponType::Shotgun);
    Step();
    // Dropping the engine ends the first controller, so the next Create is a true second start
    // that reads the file just written.
    engine_.reset();
    EXPECT_EQ(Create().playerSaveState, lastSaved);
    Step();
    EXPECT_EQ(DataService::WriteCount(), writes + 2);
    EXPECT_EQ(FileRecord(), lastSaved);
}

TEST_F(GlobalControllerTest, StartupAppliesTheRowOfEachFirearmsLevel) {
    PlayerSaveState saved;
    saved.InitPlayerStats();
    // Start-up turns this flag on again, also for a save that has it off.
    saved.unlockedFlamethrower = false;
    saved.pistol->level = 1;
    // Each firearm's own level picks its row: the pistol at 1 gets 6.5 damage, the shotgun at 0
    // gets 3.5 and the rifle at 2 gets 14.5.
    saved.rifle->level = 2;
    saved.currentLevel = "World1_4";
    PutSave(saved);
    GlobalController& c = Create();
    EXPECT_EQ(c.playerSaveState.pistol, (WeaponStats{WeaponType::Pistol, 1, 6.5f, 12, 0.28f}));
    EXPECT_EQ(c.playerSaveState.shotgun, (WeaponStats{WeaponType::Shotgun, 0, 3.5f, 8, 0.5f}));
    EXPECT_EQ(c.playerSaveState.rifle, (WeaponStats{WeaponType::Rifle, 2, 14.5f, 25, 0.15f}));
    EXPECT_EQ(c.playerSaveState.currentLevel, "World1_4");
    EXPECT_TRUE(c.playerSaveState.unlockedFlamethrower);
    EXPECT_FALSE(log_.Contains(LogLevel::Log, "Resetting state"));
}

TEST_F(GlobalControllerTest, BrokenRecordsAreReplaced) {
    PlayerSaveState noRifle;
    noRifle.InitPlayerStats();
    noRifle.currentLevel = "World1_9";
    // The entries are optional, and a record that lacks one of them counts as broken. The level
    // set above must be lost along with the rest.
    noRifle.rifle.reset();
    const std::pair<const char*, std::vector<uint8_t>> files[] = {
        {"missing weapon entry", PlayerSaveStateCodec::Encode(noRifle)},
        {"null graph", PlayerSaveStateCodec::EncodeNull()},
        {"damaged", {0, 1, 0, 0, 0, 0xFF, 0xFF}},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        // The previous row's engine goes first, so that Create builds a new one whose controller
        // reads the file written for this row.
        engine_.reset();
        log_.Clear();
        folder_.Write("data/playerState.data", std::string(bytes.begin(), bytes.end()));
        GlobalController& c = Create();
        // What remains is a constructed record plus the two things start-up adds: the flamethrower
        // and the pistol's level 0 row.
        PlayerSaveState expected;
        expected.unlockedFlamethrower = true;
        expected.pistol = WeaponStats{WeaponType::Pistol, 0, 5.5f, 11, 0.3f};
        EXPECT_EQ(c.playerSaveState, expected);
        EXPECT_EQ(FileRecord(), expected);
        EXPECT_TRUE(c.isReady);
        const bool damaged = std::string(name) == "damaged";
        // A damaged file is the storage's to report; the controller resets only a bad record.
        EXPECT_EQ(log_.Count(LogLevel::Error), damaged ? 1 : 0);
        // For the damaged file the storage has already supplied a fresh record, so the controller
        // finds nothing to reset. The other two files are readable and have to be rejected by the
        // controller.
        EXPECT_EQ(log_.Contains(LogLevel::Log, "Resetting state"), !damaged);
    }
}

TEST_F(GlobalControllerTest, WithoutAWeaponTableItStillBecomesReady) {
    // The null entry stands for a missing resource, as opposed to one that is present but empty or
    // malformed.
    const char* const texts[] = {"", "{ not json", nullptr};
    for (const char* text : texts) {
        SCOPED_TRACE(text ? text : "no resource");
        engine_.reset();
        log_.Clear();
        // Removes the table from SetUp or from the previous row. Otherwise the null case would
        // still find one.
        std::filesystem::remove(Assets() / "resources/WeaponDictionary.json");
        if (text) WriteAsset("resources/WeaponDictionary.json", text);
        PlayerSaveState saved;
        // Gives the entries real stats, so that keeping them can be told from resetting them.
        saved.InitPlayerStats();
        PutSave(saved);
        GlobalController& c = Create();
        EXPECT_TRUE(c.isReady);
        EXPECT_TRUE(log_.Contains(LogLevel::Error, "Failed to load weaponDictionary.json"));
        EXPECT_TRUE(c.weaponDictionary.weapons.empty());
        EXPECT_EQ(c.playerSaveState.pistol, saved.pistol);  // stats as they were
        EXPECT_TRUE(log_.Contains(LogLevel::Warning, "No weapon table row for Pistol level 0"));
    }
}

TEST_F(GlobalControllerTest, ALaterControllerDestroysItsObjectAndTheFirstSurvivesSceneChanges) {
    GlobalController& first = Create();
    first.playerSaveState.difficulty = 2;
    SceneObject& secondObject = GetEngine().CreateObject("Copy");
    // The second controller gives way before it touches the save, so the count stays at 0 and the
    // first one's record is not replaced.
    uint64_t writes = Writes([&] { secondObject.AddComponent<GlobalController>(); });
    EXPECT_EQ(writes, 0u);
    const Weak<SceneObject> second(&secondObject);
    // The object is gone only after a step, so code that creates a duplicate may still see it
    // until then.
    Step();
    EXPECT_FALSE(second);
    EXPECT_EQ(GlobalController::instance, &first);
    EXPECT_EQ(first.playerSaveState.difficulty, 2);

    // The weak reference becomes empty if the controller is destroyed, which makes its survival of
    // the scene change testable.
    const Weak<GlobalController> survivor(&first);
    ASSERT_TRUE(GetEngine().LoadScene("World1_5"));
    Step(3);
    EXPECT_EQ(GetEngine().ActiveSceneName(), "World1_5");
    EXPECT_TRUE(survivor);
    EXPECT_EQ(GlobalController::instance, &first);
}

TEST_F(GlobalControllerTest, OperationsChangeTheRecordAndSaveAsOftenAsSpecified) {
    GlobalController& c = Create();
    PlayerSaveState& s = c.playerSaveState;
    // The clean start leaves all three entries typed as pistols. This call gives each its own
    // type, without which the rifle and shotgun steps below would have no matching entry.
    s.InitPlayerStats();

    EXPECT_EQ(Writes([&] { c.SetDifficulty(7); }), 1u);
    // The value is held to the range 0 to 3, so 7 becomes 3 and -2 becomes 0. Each call saves once
    // even when it had to adjust the value.
    EXPECT_EQ(s.difficulty, 3);
    EXPECT_EQ(Writes([&] { c.SetDifficulty(-2); }), 1u);
    EXPECT_EQ(s.difficulty, 0);

    // Neither the knife nor the flamethrower has stats in the record, so upgrading them changes
    // nothing and does not save.
    const PlayerSaveState beforeMele = s;
    EXPECT_EQ(Writes([&] { c.UpgradeWeapon(WeaponType::Mele, 3); }), 0u);
    EXPECT_EQ(Writes([&] { c.UpgradeWeapon(WeaponType::Flamethrower, 1); }), 0u);
    EXPECT_EQ(s, beforeMele);
    EXPECT_EQ(Writes([&] { c.UpgradeWeapon(WeaponType::Rifle, 2); }), 1u);
    EXPECT_EQ(s.rifle, (WeaponStats{WeaponType::Rifle, 2, 14.5f, 25, 0.15f}));

    EXPECT_EQ(Writes([&] { c.ChangeWeapon(WeaponType::Shotgun); }), 1u);
    EXPECT_EQ(s.lastSelectedWeapon, WeaponType::Shotgun);

    // Set to a known value to show below that UpdateAmmo changes the pools and leaves the rounds
    // in the magazine alone.
    s.loadedPistolAmmo = 4;
    EXPECT_EQ(Writes([&] {
                  c.UpdateAmmo({{WeaponType::Pistol, 40},
                                {WeaponType::Shotgun, 12},
                                {WeaponType::Rifle, 55},
                                {WeaponType::Mele, 9}});
              }),
              1u);
    EXPECT_EQ(s.totalPistolAmmo, 40);
    EXPECT_EQ(s.totalShotgunAmmo, 12);
    EXPECT_EQ(s.totalRifleAmmo, 55);
    EXPECT_EQ(s.loadedPistolAmmo, 4);

    // God mode is a field of the controller and not of the record, so there is nothing to save.
    EXPECT_EQ(Writes([&] { c.SetGodMode(); }), 0u);
    EXPECT_TRUE(c.godMode);

    // No row for the pistol at level 7: stats stay, one warning, still one save.
    s.pistol->level = 7;
    // A copy, since the call below is handed the live entry and could change it.
    const WeaponStats pistolBefore = *s.pistol;
    log_.Clear();
    EXPECT_EQ(Writes([&] { c.SetStatsForFireArm(*s.pistol); }), 1u);
    EXPECT_EQ(s.pistol, pistolBefore);
    EXPECT_EQ(log_.Count(LogLevel::Warning), 1);

    // The entry is chosen by the passed type, not by which object was passed.
    EXPECT_EQ(Writes([&] {
                  c.SetStatsForFireArm(WeaponStats{WeaponType::Shotgun, 1, 0, 0, 0});
              }),
              1u);
    // The level passed in selects the row, giving 4.5, 9 and 0.45, but the entry keeps its own
    // level of 0. Only damage, magazine size and rate of fire are copied.
    EXPECT_EQ(s.shotgun, (WeaponStats{WeaponType::Shotgun, 0, 4.5f, 9, 0.45f}));

    EXPECT_EQ(FileRecord(), s);
}

// One row per firearm. The member pointers name the flag, pool and entry that an unlock may
// change, so a single loop can check all three and compare the rest of the record as unchanged.
struct UnlockCase {
    WeaponType type;
    WeaponStats levelZero;
    bool PlayerSaveState::*flag;
    int PlayerSaveState::*pool;
    std::optional<WeaponStats> PlayerSaveState::*entry;
};

TEST_F(GlobalControllerTest, UnlockWeaponSetsTheFlagAndOneMagazineThenFiresTheEvent) {
    using S = PlayerSaveState;
    GlobalController& c = Create();
    PlayerSaveState& s = c.playerSaveState;
    std::vector<WeaponType> fired;
    uint64_t savesWhenFired = 0;
    c.WeaponUnlockedEvent.AddListener([&](WeaponType t) {
        fired.push_back(t);
        // Notes the save count at the moment of the event, so the loop can prove that no save
        // follows it. A listener may therefore rely on the unlock having been saved already.
        savesWhenFired = DataService::SaveCount();
    });
    for (const UnlockCase& u : {UnlockCase{WeaponType::Pistol,
                                           {WeaponType::Pistol, 0, 5.5f, 11, 0.3f},
                                           &S::unlockedPistol,
                                           &S::totalPistolAmmo,
                                           &S::pistol},
                                UnlockCase{WeaponType::Shotgun,
                                           {WeaponType::Shotgun, 0, 3.5f, 8, 0.5f},
                                           &S::unlockedShotgun,
                                           &S::totalShotgunAmmo,
                                           &S::shotgun},
                                UnlockCase{WeaponType::Rifle,
                                           {WeaponType::Rifle, 0, 10.5f, 21, 0.21f},
                                           &S::unlockedRIfle,
                                           &S::totalRifleAmmo,
                                           &S::rifle}}) {
        SCOPED_TRACE(WeaponTypeName(u.type));
        s.unlockedPistol = s.unlockedShotgun = s.unlockedRIfle = false;
        // A magazine of 14 appears in no table row, so the pool's new value shows which stats were
        // used for it.
        s.*u.entry = WeaponStats{u.type, 2, 9.0f, 14, 0.1f};
        // The pool is set and not added to: the result is 14, not 99 + 14 = 113.
        s.totalPistolAmmo = s.totalShotgunAmmo = s.totalRifleAmmo = 99;
        // The listener stays registered through all rows, so the list has to be emptied before
        // each unlock.
        fired.clear();
        PlayerSaveState expected = s;
        expected.*u.flag = true;
        expected.*u.pool = 14;  // the magazine before the level-0 stats arrived
        expected.*u.entry = u.levelZero;
        EXPECT_EQ(Writes([&] { c.UnlockWeapon(u.type); }), 2u);
        EXPECT_EQ(s, expected) << "only this weapon's flag, pool and stats change";
        EXPECT_EQ(fired, std::vector<WeaponType>{u.type});
        EXPECT_EQ(savesWhenFired, DataService::SaveCount());  // the event comes after both saves
    }

    fired.clear();
    const PlayerSaveState before = s;
    EXPECT_EQ(Writes([&] { c.UnlockWeapon(WeaponType::Flamethrower); }), 1u);
    // The flamethrower was unlocked at start-up and has no stats or pool, so the record stays
    // equal. The save and the event happen all the same.
    EXPECT_EQ(s, before);
    EXPECT_EQ(fired, std::vector<WeaponType>{WeaponType::Flamethrower});
}

TEST_F(GlobalControllerTest, UnlockWeaponGivesAnEntryOfAnotherTypeItsOwnTypesLevelZero) {
    GlobalController& c = Create();
    PlayerSaveState& s = c.playerSaveState;
    s = PlayerSaveState{};  // a constructed record: every entry still says Pistol, all zero
    s.shotgun = WeaponStats{WeaponType::Pistol, 0, 0.0f, 0, 0.0f};
    c.UnlockWeapon(WeaponType::Shotgun);
    EXPECT_TRUE(s.unlockedShotgun);
    EXPECT_EQ(s.shotgun, (WeaponStats{WeaponType::Shotgun, 0, 3.5f, 8, 0.5f}));
    // The entry held a magazine of 0, so the 8 rounds must come from the shotgun's level 0 row. In
    // a record whose entry has the right type, the magazine held before the unlock is used
    // instead.
    EXPECT_EQ(s.totalShotgunAmmo, 8);  // one magazine of the shotgun, not of nothing
    EXPECT_EQ(s.pistol->weaponType, WeaponType::Pistol);
}

TEST_F(GlobalControllerTest, UpgradeWeaponAppliesTheRowOfTheNewLevelToThatFirearmOnly) {
    GlobalController& c = Create();
    PlayerSaveState& s = c.playerSaveState;
    s.InitPlayerStats();
    const std::pair<WeaponType, WeaponStats> upgrades[] = {
        {WeaponType::Pistol, {WeaponType::Pistol, 1, 6.5f, 12, 0.28f}},
        {WeaponType::Shotgun, {WeaponType::Shotgun, 1, 4.5f, 9, 0.45f}},
        {WeaponType::Rifle, {WeaponType::Rifle, 2, 14.5f, 25, 0.15f}}};
    for (const auto& [type, stats] : upgrades) {
        SCOPED_TRACE(WeaponTypeName(type));
        // Starts from the record as the earlier rows left it, so comparing whole records also
        // shows that an upgrade leaves previously upgraded firearms alone.
        PlayerSaveState expected = s;
        (type == WeaponType::Pistol    ? expected.pistol
         : type == WeaponType::Shotgun ? expected.shotgun
                                       : expected.rifle) = stats;
        EXPECT_EQ(Writes([&] { c.UpgradeWeapon(type, stats.level); }), 1u);
        EXPECT_EQ(s, expected);
    }
}

TEST_F(GlobalControllerTest, ARowThatCannotFireIsRefusedAndTheFirearmKeepsItsStats) {
    // The pistol row has an empty magazine and the shotgun row a negative rate of fire, while the
    // rifle row is usable. One table thus covers both refusals and shows that the good row still
    // applies.
    WriteAsset("resources/WeaponDictionary.json", R"({"weapons": [
        {"weaponType": 0, "level": 1, "damage": 9, "magazineSize": 0, "rateOfFire": 0.3},
        {"weaponType": 1, "level": 1, "damage": 9, "magazineSize": 8, "rateOfFire": -0.5},
        {"weaponType": 2, "level": 1, "damage": 9, "magazineSize": 21, "rateOfFire": 0.21}]})");
    GlobalController& c = Create();
    Step();  // the set-up reads the table
    PlayerSaveState& s = c.playerSaveState;
    s.InitPlayerStats();
    log_.Clear();
    for (WeaponType type : {WeaponType::Pistol, WeaponType::Shotgun}) {
        SCOPED_TRACE(WeaponTypeName(type));
        // StatsOf yields a pointer to an optional, hence the two dereferences. The result is
        // copied so that the upgrade cannot alter it.
        const WeaponStats before = **s.StatsOf(type);
        c.UpgradeWeapon(type, 1);
        const WeaponStats after = **s.StatsOf(type);
        // The three values from the table are compared one by one. The entry's level is not part
        // of this check.
        EXPECT_EQ(after.damage, before.damage);
        EXPECT_EQ(after.magazineSize, before.magazineSize);
        EXPECT_EQ(after.rateOfFire, before.rateOfFire);
        EXPECT_TRUE(log_.Contains(LogLevel::Warning, WeaponTypeName(type) + " level 1"));
    }
    // The refused rows do not spoil the rest of the table.
    c.UpgradeWeapon(WeaponType::Rifle, 1);
    EXPECT_EQ(s.rifle->magazineSize, 21);
}

TEST_F(GlobalControllerTest, ADamagedSaveIsKeptAsideAndThePlayerToldOnce) {
    MakeEngine();
    const std::string damaged = "not a save at all";
    // Written after the engine exists but before the controller does, so the controller's start is
    // the first to read it.
    folder_.Write("data/playerState.data", damaged);
    GlobalController& c = Create();
    Step();
    const auto aside = Data() / "playerState.data.damaged";
    std::ifstream kept(aside, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), damaged);
    EXPECT_TRUE(log_.Contains(LogLevel::Error, aside.string()));
    // The fresh record is saved under the normal name only after the damaged bytes have been
    // moved, so neither overwrites the other.
    EXPECT_EQ(FileRecord(), c.playerSaveState) << "a fresh record took its place";
    // Taking the notice also clears it, so whoever shows it must keep the text. A second call
    // returns an empty string.
    const std::string notice = c.TakeSaveNotice();
    EXPECT_NE(notice.find("could not be read"), std::string::npos);
    EXPECT_NE(notice.find(aside.string()), std::string::npos);
    EXPECT_EQ(c.TakeSaveNotice(), "") << "told once";
}

TEST_F(GlobalControllerTest, CheckpointResetAndNewStory) {
    GlobalController& c = Create();
    PlayerSaveState& s = c.playerSaveState;
    ASSERT_TRUE(GetEngine().LoadScene("World1_5"));
    Step(2);
    // The checkpoint is the name of the active scene. It changes the record in memory only, and
    // the next save carries it to the file.
    EXPECT_EQ(Writes([&] { c.ReachedCheckpoint(); }), 0u);
    EXPECT_EQ(s.currentCheckpoint, "World1_5");

    PreferenceStore& prefs = GetEngine().Prefs();
    for (const char* key :
         {"World1", "World1_UpgradeBench", "ShowTutorial", "HasRated", "Graphics"}) {
        // All keys start at 5, so those the reset clears can be told from those it leaves alone.
        prefs.SetInt(key, 5);
    }
    s.previousLevel = "World1_4";
    s.currentWorld = "World1";
    s.unlockedRIfle = true;
    EXPECT_EQ(Writes([&] { c.ResetValues(); }), 1u);
    // The fallback of -1 separates a stored 0 from a key that was removed, which would read as -1.
    EXPECT_EQ(prefs.GetInt("World1", -1), 0);
    EXPECT_EQ(prefs.GetInt("World1_UpgradeBench", -1), 0);
    EXPECT_EQ(prefs.GetInt("ShowTutorial", -1), 0);
    EXPECT_EQ(prefs.GetInt("HasRated"), 5);
    EXPECT_EQ(prefs.GetInt("Graphics"), 5);
    EXPECT_EQ(s.currentLevel, "World1_1");
    EXPECT_EQ(s.currentCheckpoint, "World1_1");
    // The previous level and the current world are not part of a new story's reset and keep the
    // values set above.
    EXPECT_EQ(s.previousLevel, "World1_4");
    EXPECT_EQ(s.currentWorld, "World1");
    EXPECT_TRUE(s.unlockedPistol);
    EXPECT_FALSE(s.unlockedRIfle);
    EXPECT_EQ(s.health, 100.0f);

    log_.Clear();
    EXPECT_EQ(Writes([&] { c.ResetPlayerState(); }), 1u);
    EXPECT_TRUE(log_.Contains(LogLevel::Log, "Resetting state"));
    // Unlike ResetValues, this goes back to a constructed record with just the flamethrower added.
    // The pistol is not given its table row either, as it would be at start-up.
    PlayerSaveState expected;
    expected.unlockedFlamethrower = true;
    EXPECT_EQ(s, expected);
    EXPECT_EQ(FileRecord(), expected);
}

}  // namespace
}  // namespace sb
