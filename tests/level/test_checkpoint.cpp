// A checkpoint level: recorded as the place to resume a second after it starts, with a refill
// on a first play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level_fixture.h"
#include "player/player_controller.h"
#include "player/player_gun_controller.h"

namespace sb::testing {
namespace {

// Plays a level holding a checkpoint object through a first play, a replay and a retry, and checks
// the ammo, health, messages and save that result. Play() writes the scene, stores the world
// progress and a known record, enters the level and hurts the player; the tests then advance by
// counted frames, sixty to a second. Outcomes are read from the live loadout, the HUD messages and
// the record decoded from disk. The record starts at World1_1, so finding World1_5 there shows
// that the checkpoint took effect.
class CheckpointTest : public LevelTest {
  protected:
    void Play(int progress) {
        LevelLayout layout;
        layout.groupSizes = {1, 1, 1, 1};
        layout.withLoadout = true;
        layout.extraObjects = {R"({"name": "Checkpoint", "components": [{"type": "Checkpoint"}]})"};
        WriteLevel("World1_5", layout);
        StartGame();
        // The stored progress decides whether World1_5 counts as already won: the tests pass 4 for
        // a level still to be won and 6 for a replay.
        Prefs().SetInt("World1", progress);
        PlayerSaveState& r = Record();
        r.unlockedPistol = r.unlockedRIfle = true;
        r.unlockedShotgun = false;
        r.totalPistolAmmo = 12;
        r.totalRifleAmmo = 4;
        r.totalShotgunAmmo = 7;
        r.currentCheckpoint = "World1_1";
        Enter("World1_5");
        Step(5);  // the player is restored from the save
        // Hurt only after the restore, so that the full health seen later can come from the refill
        // and not from the loaded save.
        Object("Player").GetComponent<PlayerController>()->TakeDamage(50);
    }
    PlayerGunController& Loadout() { return *Object("Player").GetComponent<PlayerGunController>(); }
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (Transform* t : Object("HUD/Messages").GetTransform().Children())
            texts.push_back(t->GetObject().GetComponent<Text>()->text);
        return texts;
    }
    static constexpr int kSecond = 60;
};

TEST_F(CheckpointTest, AFirstPlayRefillsTheUnlockedFirearmsAndHealthThenRecordsAndSaves) {
    Play(4);
    // Entering ran 1 frame and Play() 5 more, so these 48 end at frame 54, just short of the
    // second; the next 10 reach frame 64, just past it.
    Step(kSecond - 12);
    EXPECT_EQ(Record().currentCheckpoint, "World1_1");  // not yet: a second of game time
    EXPECT_TRUE(Messages().empty());
    Step(10);
    EXPECT_EQ(Loadout().totalPistolAmmo, 42);
    EXPECT_EQ(Loadout().totalRifleAmmo, 34);
    EXPECT_EQ(Loadout().totalShotgunAmmo, 7);  // locked: nothing
    EXPECT_FLOAT_EQ(Object("Player").GetComponent<PlayerController>()->Health(), 100.0f);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Checkpoint Reached"});
    ASSERT_TRUE(SavedRecord());
    EXPECT_EQ(SavedRecord()->currentCheckpoint, "World1_5");
    EXPECT_EQ(SavedRecord()->totalPistolAmmo, 42);

    Step(kSecond);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Checkpoint Reached", "x30 Pistol ammo"}));
    Step(kSecond);
    EXPECT_EQ(Messages().back(), "x30 Rifle ammo");
    Step(kSecond);  // the shotgun's second passes with no message
    EXPECT_EQ(Messages().size(), 3u);
}

TEST_F(CheckpointTest, AReplayedLevelGivesNothingButStillBecomesTheCheckpoint) {
    Play(6);
    Step(2 * kSecond);
    EXPECT_EQ(Loadout().totalPistolAmmo, 12);
    EXPECT_TRUE(Messages().empty());
    ASSERT_TRUE(SavedRecord());
    EXPECT_EQ(SavedRecord()->currentCheckpoint, "World1_5");
}

TEST_F(CheckpointTest, ARetryOfALevelNotYetWonRefillsAgain) {
    Play(4);
    Step(kSecond);
    ASSERT_EQ(Loadout().totalPistolAmmo, 42);
    for (const bool fromCheckpoint : {true, false}) {
        SCOPED_TRACE(fromCheckpoint ? "from the checkpoint" : "the level itself");
        // Read before the restart, as the base for one more refill: 42 becomes 72 from the
        // checkpoint, then 72 becomes 102 from the plain restart.
        const int saved = SavedRecord()->totalPistolAmmo;
        if (fromCheckpoint)
            Level().RestartFromCheckpoint();
        else
            Level().Restart();
        Step(2 * kSecond);
        ASSERT_EQ(GetEngine().ActiveSceneName(), "World1_5");
        EXPECT_EQ(Loadout().totalPistolAmmo, saved + 30);
        EXPECT_EQ(Messages().front(), "Checkpoint Reached");
        EXPECT_EQ(SavedRecord()->totalPistolAmmo, saved + 30);
    }
}

}  // namespace
}  // namespace sb::testing
