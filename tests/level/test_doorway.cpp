#include <gtest/gtest.h>

#include "bench/upgrade_bench.h"
#include "level/doorway.h"
#include "level/level_loader.h"
#include "level_fixture.h"
#include "platform/animation/animator.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/ui/slider.h"
#include "player/firearm.h"

namespace sb::testing {
namespace {

class DoorwayTest : public LevelTest {
  protected:
    /// A level with one forward doorway at (3, 0), optionally a bench, and a crate.
    void WriteDoorLevel(const std::string& name, bool withBench, LevelLayout layout = {}) {
        layout.extraObjects.push_back(DoorwayJson("Exit", "Forward", 3));
        layout.extraObjects.push_back(CrateJson());
        if (withBench) layout.extraObjects.push_back(BenchJson());
        WriteLevel(name, layout);
    }
    Doorway& Exit() { return *Object("Exit").GetComponent<Doorway>(); }
    BoxCollider2D& Leaf() { return *Object("Exit/Opened").GetComponent<BoxCollider2D>(); }
    bool TransitionStarted() {
        return Object("Loader").GetComponent<Animator>()->IsTriggerSet("start");
    }
    void Win() {
        Level().PlayerReady();
        KillAll();
    }
};

TEST_F(DoorwayTest, ClosedUntilTheWinThenOnlyThePlayerPassesThrough) {
    for (const char* next : {"World1_4", "World1_6"}) WriteScene(next, R"({"objects": []})");
    LevelLayout withLoadout;
    withLoadout.withLoadout = true;
    WriteDoorLevel("World1_3", false, withLoadout);
    WriteDoorLevel("World1_5", true, withLoadout);
    StartGame();
    // No bench, or a bench used before the win: the open doorway stays a trigger.
    for (const char* scene : {"World1_3", "World1_5"}) {
        SCOPED_TRACE(scene);
        Enter(scene);
        if (SceneObject* bench = FindAny("Bench"))
            bench->GetComponent<UpgradeBench>()->hasBeenUsed = true;
        EXPECT_TRUE(Object("Exit/Closed").ActiveSelf());
        EXPECT_FALSE(Object("Exit/Opened").ActiveSelf());
        EXPECT_FALSE(Object("HUD/Reminder").ActiveSelf());
        Place("Player", 3, 0);  // a closed doorway has no leaf to touch
        EXPECT_FALSE(TransitionStarted());
        Place("Player", 0, -6);

        Win();
        EXPECT_FALSE(Object("Exit/Closed").ActiveSelf());
        EXPECT_TRUE(Object("Exit/Opened").ActiveSelf());
        EXPECT_TRUE(Leaf().IsTrigger());
        Place("Crate", 3, 0);
        EXPECT_FALSE(TransitionStarted());

        // What the player carries into the next level: the magazines and the health bar.
        const std::pair<const char*, int> magazines[] = {
            {"Pistol", 4}, {"Rifle", 7}, {"Shotgun", 2}};
        for (const auto& [weapon, rounds] : magazines)
            Object(std::string("Player/") + weapon).GetComponent<Firearm>()->currentAmmo = rounds;
        Object("HUD/Health").GetComponent<Slider>()->SetValue(62.5f);
        Place("Player", 3, 0);
        EXPECT_TRUE(TransitionStarted());
        EXPECT_EQ(Record().previousLevel, scene);
        EXPECT_EQ(Record().loadedPistolAmmo, 4);
        EXPECT_EQ(Record().loadedRifleAmmo, 7);
        EXPECT_EQ(Record().loadedShotgunAmmo, 2);
        EXPECT_FLOAT_EQ(Record().health, 62.5f);
        Step(50);  // the transition lasts a second
        EXPECT_EQ(GetEngine().ActiveSceneName(), scene);
        Step(12);
        EXPECT_EQ(GetEngine().ActiveSceneName(),
                  std::string("World1_") + (scene[7] == '3' ? "4" : "6"));
    }
}

TEST_F(DoorwayTest, TargetsStepTheLevelNumberWithinTheSavedWorld) {
    // Cleared before and without enemies: the doorways open at the level start.
    for (const char* scene : {"World1_1", "World1_2", "World1_3", "World1_4"}) {
        LevelLayout layout;
        layout.extraObjects = {DoorwayJson("Forward", "Forward", 3),
                               DoorwayJson("Backward", "Backward", -3)};
        WriteLevel(scene, layout);
    }
    StartGame();
    Prefs().SetInt("World1", 9);
    struct Case {
        const char* from;
        const char* doorway;
        const char* to;
    };
    // Past the world's first or last level (World1_4 is the last one written here) the way
    // leads to the lobby.
    for (const Case c :
         {Case{"World1_3", "Forward", "World1_4"}, Case{"World1_3", "Backward", "World1_2"},
          Case{"World1_1", "Backward", "Story_Lobby"},
          Case{"World1_4", "Forward", "Story_Lobby"}}) {
        SCOPED_TRACE(std::string(c.from) + " " + c.doorway);
        Enter(c.from);
        Level().PlayerReady();
        ASSERT_TRUE(Object(std::string(c.doorway) + "/Opened").ActiveSelf());
        Object(c.doorway).GetComponent<Doorway>()->ProgressToLevel();
        Step(62);
        EXPECT_EQ(GetEngine().ActiveSceneName(), c.to);
    }
    // Neither World1_0 nor World1_5 is tried as a scene: no failed load on the way out.
    EXPECT_EQ(log_.Count(LogLevel::Error), 0);
    EXPECT_EQ(Record().previousLevel, "World1_4");

    // A control naming a scene that does not exist: the load fails, says so, and the loader
    // falls back to the lobby.
    Enter("World1_3");
    Object("Loader").GetComponent<LevelLoader>()->LoadLevelFromButton("World1_9");
    Step(62);
    EXPECT_EQ(GetEngine().ActiveSceneName(), "Story_Lobby");
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "World1_9"));
}

TEST_F(DoorwayTest, AnUnusedBenchMakesTheOpenDoorwaySolidAndShowsTheReminder) {
    WriteScene("World1_4", R"({"objects": []})");
    WriteDoorLevel("World1_3", true);
    StartGame();
    Enter("World1_3");
    Win();
    EXPECT_FALSE(Leaf().IsTrigger());

    // Anything but the player bumps into the solid doorway unnoticed.
    Place("Crate", 3, 0);
    Place("Crate", 0, -9);
    EXPECT_FALSE(Exit().alreadyInteracted);
    EXPECT_FALSE(Object("HUD/Reminder").ActiveSelf());

    Place("Player", 3, 0);
    EXPECT_TRUE(Object("HUD/Reminder").ActiveSelf());
    EXPECT_TRUE(Exit().alreadyInteracted);
    EXPECT_FALSE(TransitionStarted());

    // Back to the bench and use it; a crate touching the doorway first changes nothing, and
    // the player's next touch leads on.
    Exit().GoBackToUpgradeBench();
    EXPECT_FALSE(Object("HUD/Reminder").ActiveSelf());
    Object("Bench").GetComponent<UpgradeBench>()->hasBeenUsed = true;
    Place("Player", 0, -6);
    Place("Crate", 3, 0);
    Place("Crate", 0, -9);
    EXPECT_FALSE(Exit().alreadyInteracted);
    EXPECT_FALSE(TransitionStarted());
    Place("Player", 3, 0);
    EXPECT_TRUE(TransitionStarted());
    EXPECT_FALSE(Leaf().IsTrigger());  // solid for the rest of the scene
    Step(62);
    EXPECT_EQ(GetEngine().ActiveSceneName(), "World1_4");
}

TEST_F(DoorwayTest, TheReminderLetsThePlayerLeaveWithoutTheBench) {
    WriteScene("World1_4", R"({"objects": []})");
    WriteDoorLevel("World1_3", true);
    StartGame();
    Enter("World1_3");
    Win();
    Place("Player", 3, 0);
    ASSERT_TRUE(Object("HUD/Reminder").ActiveSelf());
    // "Leave anyway": the bench stays unused and the level is left all the same.
    Exit().ProgressToLevel();
    EXPECT_TRUE(TransitionStarted());
    EXPECT_FALSE(Object("Bench").GetComponent<UpgradeBench>()->hasBeenUsed);
    Step(62);
    EXPECT_EQ(GetEngine().ActiveSceneName(), "World1_4");
}

}  // namespace
}  // namespace sb::testing
