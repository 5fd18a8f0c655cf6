/*
 * Checks a level from loading to its end: the scene name gives the world and number, the saved
 * difficulty picks an enemy group, and the level is won when the list of enemies is empty. Tests
 * usually write a scene, start the game, enter the scene and call PlayerReady. That order matters,
 * because the world's progress is read on entering, while the enemy list exists only from
 * PlayerReady on. Progress is a preference named after the world, such as World1; the story record
 * holds the current level and checkpoint. Later tests cover losing, restarting, timed messages and
 * the tutorial question.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "enemies/enemy_ai.h"
#include "level/level_controller.h"
#include "level_fixture.h"
#include "platform/animation/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "player/player_controller.h"
#include "support/event_recorder.h"

namespace sb::testing {
namespace {

/// Counts both level events.
struct EventTally {
    // The recorders listen from construction on, so a tally is made after Enter, which brings in
    // the scene's controller, and before PlayerReady, because a level without enemies is won
    // inside that call.
    explicit EventTally(LevelController& level)
        : completed(level.levelCompletedEvent), over(level.levelOverEvent) {}
    EventRecorder<> completed;
    EventRecorder<> over;
};

using LevelControllerTest = LevelTest;

TEST_F(LevelControllerTest, CreationReadsTheSceneNameAndDisablesEveryGroup) {
    WriteLevel("World1_12");
    WriteLevel("World1_x");
    WriteLevel("Arena");
    StartGame();
    Prefs().SetInt("World1", 4);
    struct Case {
        const char* scene;
        const char* world;
        int lvl;
        bool before;
    };
    // Completed before means progress greater than the level number. With World1 at 4, 4 > 12 is
    // false for World1_12, while World1_x has no readable number, counts as level 0 and gives 4 >
    // 0. Arena has no stored progress, and 0 > 0 is false.
    for (const Case c : {Case{"World1_12", "World1", 12, false},
                         Case{"World1_x", "World1", 0, true}, Case{"Arena", "Arena", 0, false}}) {
        SCOPED_TRACE(c.scene);
        Enter(c.scene);
        EXPECT_EQ(Level().world, c.world);
        EXPECT_EQ(Level().lvl, c.lvl);
        EXPECT_EQ(Level().hasBeenCompletedBefore, c.before);
        EXPECT_TRUE(ActiveEnemies().empty());
        for (const char* group : {"Easy", "Medium", "Hard", "Veryhard"})
            EXPECT_FALSE(Object(group).ActiveSelf()) << group;
    }
}

TEST_F(LevelControllerTest, TheLevelStartEnablesOnlyTheSavedDifficultysGroup) {
    // Group sizes 1..4 plus two loose enemies show which group took part.
    LevelLayout layout;
    layout.looseEnemies = 2;
    WriteLevel("World1_3", layout);
    GlobalController& global = StartGame();
    for (int difficulty : {0, 1, 2, 3, 7, -1}) {
        SCOPED_TRACE(difficulty);
        // Changed in the running game, so the level has to take the difficulty from the save state
        // each time it is played and not once at launch.
        global.playerSaveState.difficulty = difficulty;
        Enter("World1_3");
        Level().PlayerReady();
        // An edited save's value outside the four plays as the nearest one.
        const int playable = std::clamp(difficulty, 0, 3);
        // Two loose enemies plus a group whose size is its index plus one. A saved 7 plays as 3
        // and gives 2 + 3 + 1 = 6; a saved -1 plays as 0 and gives 2 + 0 + 1 = 3.
        const int expected = 2 + playable + 1;
        EXPECT_EQ(ActiveEnemies().size(), static_cast<size_t>(expected));
        EXPECT_EQ(CountText(), std::to_string(expected));
        const char* groups[] = {"Easy", "Medium", "Hard", "Veryhard"};
        for (int g = 0; g < 4; ++g) EXPECT_EQ(Object(groups[g]).ActiveSelf(), g == playable);
        EXPECT_TRUE(Level().levelStarted);
    }
}

TEST_F(LevelControllerTest, ALevelThatSpawnsNoEnemiesFightsOnlyItsLooseOnes) {
    LevelLayout layout;
    layout.looseEnemies = 2;
    layout.spawnEnemies = false;
    WriteLevel("World1_3", layout);
    // At difficulty 2 the Hard group would add three more, so a count of 2 shows that the group
    // was held back and not merely empty.
    StartGame(2);
    Enter("World1_3");
    Level().PlayerReady();
    EXPECT_EQ(ActiveEnemies().size(), 2u);
    EXPECT_EQ(CountText(), "2");
    for (const char* group : {"Easy", "Medium", "Hard", "Veryhard"})
        EXPECT_FALSE(Object(group).ActiveSelf()) << group;
    EXPECT_TRUE(Level().levelStarted);
}

TEST_F(LevelControllerTest, AGroupLeftUnsetIsLeftAsTheSceneMadeIt) {
    LevelLayout layout;
    layout.looseEnemies = 2;
    // The second entry leaves the controller without a reference to Medium, although the object is
    // still in the scene. The controller can neither disable it on creation nor enable it at the
    // start.
    layout.groupsWired = {true, false, true, true};  // no medium group
    WriteLevel("World1_3", layout);
    for (int difficulty : {1, 2}) {
        SCOPED_TRACE(difficulty);
        StartGame(difficulty);
        Enter("World1_3");
        Level().PlayerReady();
        EXPECT_TRUE(Level().levelStarted);
        EXPECT_TRUE(Object("Medium").ActiveSelf()) << "never switched off, so it fights";
        EXPECT_FALSE(Object("Easy").ActiveSelf());
        EXPECT_EQ(Object("Hard").ActiveSelf(), difficulty == 2);
        EXPECT_FALSE(Object("Veryhard").ActiveSelf());
        // Medium's two fight beside the two loose ones in both cases, which makes 4. Difficulty 2
        // enables Hard as well, and its three make 7.
        EXPECT_EQ(ActiveEnemies().size(), difficulty == 2 ? 7u : 4u);
    }
}

TEST_F(LevelControllerTest, PlayerReadyRecordsTheLevelAndSaves) {
    WriteLevel("World1_3");
    StartGame();
    Enter("World1_3");
    // Another level is put in first, so the checks below can pass only if PlayerReady itself
    // writes the new one.
    Record().currentLevel = "World1_1";
    Level().PlayerReady();
    EXPECT_EQ(Record().currentLevel, "World1_3");
    EXPECT_EQ(Record().currentWorld, "World1");
    // Reads the stored copy back, since the record in memory would match even if nothing had been
    // saved.
    const auto saved = SavedRecord();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->currentLevel, "World1_3");
    EXPECT_EQ(saved->currentWorld, "World1");
}

TEST_F(LevelControllerTest, AFirstWinFiresBothEventsAndStoresTheLevel) {
    WriteLevel("World1_3");
    StartGame(2);
    // Progress 2 is below level 3, which makes this a first win, and difficulty 2 brings in Hard's
    // three enemies.
    Prefs().SetInt("World1", 2);
    Enter("World1_3");
    EventTally tally(Level());
    Level().PlayerReady();
    ASSERT_EQ(CountText(), "3");

    // One kill takes the count from 3 to 2. The level over event has to wait until the list is
    // empty.
    Level().EnemyKilled(*ActiveEnemies().front());
    EXPECT_EQ(CountText(), "2");
    EXPECT_EQ(tally.over.Count(), 0);
    KillAll();
    EXPECT_EQ(CountText(), "0");
    EXPECT_EQ(tally.completed.Count(), 1);
    EXPECT_EQ(tally.over.Count(), 1);
    EXPECT_FALSE(Level().levelStarted);
    EXPECT_TRUE(Object("LevelController").GetComponent<Animator>()->IsTriggerSet("levelComplete"));
    // A first win stores the level's own number, so progress goes from 2 to 3.
    EXPECT_EQ(Prefs().GetInt("World1"), 3);
}

TEST_F(LevelControllerTest, WinsThatAreNotFirstFireOnlyTheLevelOverEvent) {
    WriteLevel("World1_1");
    WriteLevel("World1_3");
    StartGame();

    // Level 1 never counts as a first win, even on a fresh story.
    Enter("World1_1");
    EventTally first(Level());
    Level().PlayerReady();
    KillAll();
    EXPECT_EQ(first.completed.Count(), 0);
    EXPECT_EQ(first.over.Count(), 1);
    // The win stores nothing at all: the key is not even created, so the world still reads as
    // having no progress.
    EXPECT_FALSE(Prefs().HasKey("World1"));
    EXPECT_FALSE(Object("LevelController").GetComponent<Animator>()->IsTriggerSet("levelComplete"));

    // A level replayed after a later one was won: no group, so the start itself is the win.
    Prefs().SetInt("World1", 5);
    Enter("World1_3");
    EXPECT_TRUE(Level().hasBeenCompletedBefore);
    EventTally replay(Level());
    Level().PlayerReady();
    EXPECT_TRUE(ActiveEnemies().empty());
    EXPECT_EQ(replay.completed.Count(), 0);
    EXPECT_EQ(replay.over.Count(), 1);
    EXPECT_FALSE(Level().levelStarted);
    // Winning a replayed level must not write its own number 3 over the 5, or the levels won after
    // it would count as open again.
    EXPECT_EQ(Prefs().GetInt("World1"), 5);
}

TEST_F(LevelControllerTest, AnAlwaysSpawningLevelFightsAgainAndLowersTheProgress) {
    LevelLayout layout;
    // This setting outweighs the stored progress, since 5 > 3 would otherwise mark the level as
    // completed before. The win is then treated as a first one, so both events fire and 3 replaces
    // 5.
    layout.alwaysSpawn = true;
    WriteLevel("World1_3", layout);
    StartGame(0);
    Prefs().SetInt("World1", 5);
    Enter("World1_3");
    EXPECT_FALSE(Level().hasBeenCompletedBefore);
    EventTally tally(Level());
    Level().PlayerReady();
    EXPECT_EQ(ActiveEnemies().size(), 1u);
    KillAll();
    EXPECT_EQ(tally.completed.Count(), 1);
    EXPECT_EQ(tally.over.Count(), 1);
    EXPECT_EQ(Prefs().GetInt("World1"), 3);
}

TEST_F(LevelControllerTest, CountUpdatesBeforeAndAfterTheStart) {
    WriteLevel("World1_3");
    StartGame(3);
    Enter("World1_3");
    EventTally tally(Level());
    // A bare object without any enemy component will do, because the list takes whatever object it
    // is handed.
    SceneObject& stranger = GetEngine().CreateObject("Stranger");
    // Before the level start there is no list: count operations change nothing.
    Level().AddEnemy(stranger);
    Level().EnemyKilled(stranger);
    // The text is empty and not 0, so no count was written. Had a list existed, adding and
    // removing the stranger would have left it empty and set off a win.
    EXPECT_EQ(CountText(), "");
    EXPECT_EQ(tally.over.Count(), 0);

    Level().PlayerReady();
    ASSERT_EQ(CountText(), "4");
    Level().AddEnemy(stranger);
    Level().AddEnemy(stranger);  // no duplicate check: counted twice
    EXPECT_EQ(CountText(), "6");
    Level().EnemyKilled(stranger);
    Level().EnemyKilled(stranger);
    EXPECT_EQ(CountText(), "4");
    KillAll();
    EXPECT_EQ(tally.over.Count(), 1);

    // Every later update that finds the list empty wins again, events included.
    Level().EnemyKilled(stranger);
    // The stranger is no longer listed, so this call removes nothing, yet it finds the list empty
    // and runs the win again. That is why both events now stand at 2.
    EXPECT_EQ(CountText(), "0");
    EXPECT_EQ(tally.completed.Count(), 2);
    EXPECT_EQ(tally.over.Count(), 2);
}

TEST_F(LevelControllerTest, TheLastFiveEnemiesChaseFromAnyDistance) {
    LevelLayout layout;
    // Difficulty 0 uses the first group, and six enemies is one more than the five at which the
    // chase begins.
    layout.groupSizes = {6, 0, 0, 0};
    layout.enemyComponents = {{{"type", "EnemyAI"}, {"locked", true}}};
    WriteLevel("World1_3", layout);
    StartGame(0);
    Enter("World1_3");
    // Adds up the flags, each counting as 0 or 1. The component is dereferenced without a check,
    // so every active enemy must carry an EnemyAI when this is called.
    auto chasing = [&] {
        int n = 0;
        for (SceneObject* enemy : ActiveEnemies())
            n += enemy->GetComponent<EnemyAI>()->dontRequireRange;
        return n;
    };
    Level().PlayerReady();
    EXPECT_EQ(CountText(), "6");
    EXPECT_EQ(chasing(), 0);

    SceneObject* first = ActiveEnemies().front();
    Level().EnemyKilled(*first);
    // The kill is reported first and the object destroyed after it, with a frame in between the
    // two checks, so that ActiveEnemies and the controller's list hold the same five.
    GetEngine().Destroy(*first);
    Step();
    EXPECT_EQ(CountText(), "5");
    EXPECT_EQ(chasing(), 5);
    // A counted object without a path follower is passed over.
    Level().AddEnemy(GetEngine().CreateObject("Spawned"));
    EXPECT_EQ(CountText(), "6");
}

TEST_F(LevelControllerTest, LoseShowsTheFailedScreenAndStopsTheFight) {
    WriteLevel("World1_3");
    StartGame();
    Enter("World1_3");
    Level().PlayerReady();
    Level().Lose();
    EXPECT_TRUE(Object("Player").GetComponent<PlayerController>()->playerLocked);
    EXPECT_FALSE(Object("Complete").ActiveSelf());
    EXPECT_FALSE(Object("HUD").ActiveSelf());
    EXPECT_TRUE(Object("Failed").ActiveSelf());
    // A loss ends the fight just as a win does, so whatever waits for levelStarted, such as a
    // one-shot trigger zone, stays quiet behind the failed screen.
    EXPECT_FALSE(Level().levelStarted);
}

TEST_F(LevelControllerTest, TheThreeWaysOutOfAFailedLevel) {
    WriteLevel("World1_6");
    WriteLevel("World1_4");
    StartGame();

    Enter("World1_6");
    Level().Restart();
    // The new scene is in place only after a frame, so each way out is followed by a Step before
    // the scene name is checked.
    Step();
    EXPECT_EQ(GetEngine().ActiveSceneName(), "World1_6");
    EXPECT_FALSE(Record().isRespawn);

    Level().ReturnToLobby();
    Step();
    EXPECT_EQ(GetEngine().ActiveSceneName(), "StoryLobby");

    // From the checkpoint: the progress is set back to the checkpoint's level.
    Prefs().SetInt("World1", 6);
    // The checkpoint is a scene name and serves twice: its world and number give the progress,
    // World1 set to 4, and the whole name is the scene to load.
    Record().currentCheckpoint = "World1_4";
    Enter("World1_6");
    Level().RestartFromCheckpoint();
    // Progress and the respawn flag are checked before the Step because the call writes them at
    // once, ahead of the scene change. The flag also sets this way back apart from Restart, which
    // left it false.
    EXPECT_EQ(Prefs().GetInt("World1"), 4);
    EXPECT_TRUE(Record().isRespawn);
    Step();
    EXPECT_EQ(GetEngine().ActiveSceneName(), "World1_4");
    EXPECT_FALSE(Level().hasBeenCompletedBefore);  // 4 > 4 is false: level 4 fights again
}

TEST_F(LevelControllerTest, RestartFromCheckpointWithoutALevelNameDoesNothing) {
    WriteLevel("World1_6");
    StartGame();
    Prefs().SetInt("World1", 6);
    // Lobby has no level number that progress could be set back to, so scene, progress and respawn
    // flag must all stay as they were.
    for (const char* checkpoint : {"", "Lobby"}) {
        Enter("World1_6");
        Record().currentCheckpoint = checkpoint;
        Level().RestartFromCheckpoint();
        Step();
        EXPECT_EQ(GetEngine().ActiveSceneName(), "World1_6");
        EXPECT_EQ(Prefs().GetInt("World1"), 6);
        EXPECT_FALSE(Record().isRespawn);
    }
}

TEST_F(LevelControllerTest, RestartFromAMissingCheckpointChangesNothingAndSaysSo) {
    WriteLevel("World1_6");
    StartGame();
    Prefs().SetInt("World1", 6);
    Enter("World1_6");
    // The name is well formed, so only the lookup of the scene can refuse it. That has to happen
    // before anything is written, or World1 would end up at 9 with no such level to play.
    Record().currentCheckpoint = "World1_9";  // no such scene
    Level().RestartFromCheckpoint();
    Step();
    EXPECT_EQ(GetEngine().ActiveSceneName(), "World1_6");
    EXPECT_EQ(Prefs().GetInt("World1"), 6);
    EXPECT_FALSE(Record().isRespawn);
    const Transform& messages = Object("HUD/Messages").GetTransform();
    ASSERT_EQ(messages.ChildCount(), 1u);
    // Looks for the scene name alone, so the wording around it can change without breaking the
    // test.
    EXPECT_NE(messages.GetChild(0)->GetObject().GetComponent<Text>()->text.find("World1_9"),
              std::string::npos);
}

TEST_F(LevelControllerTest, MessagesLastThreeAndAQuarterSecondsEach) {
    WriteLevel("World1_3");
    StartGame();
    Enter("World1_3");
    Transform& grid = Object("HUD/Messages").GetTransform();
    for (const char* text : {"one", "two", "three"}) {
        Level().PublishMessage(text);
        Step(24, 0.0125f);  // 0.3 s apart
    }
    // Published at 0, 0.3 and 0.6 s; now 0.9 s.
    Step(184, 0.0125f);  // 3.2 s
    // The 184 frames add 2.3 s to the 0.9 s, so the oldest message is 3.2 s old and has 0.05 s
    // left.
    ASSERT_EQ(grid.ChildCount(), 3u);
    EXPECT_EQ(grid.GetChild(1)->GetObject().GetComponent<Text>()->text, "two");
    // Each row holds the number of messages left and the oldest text among them. The messages end
    // at 3.25, 3.55 and 3.85 s, and the checks at 3.3, 3.6 and 3.9 s each come 0.05 s after one of
    // them.
    const std::pair<int, const char*> later[] = {{2, "two"}, {1, "three"}, {0, nullptr}};
    for (const auto& [left, oldest] : later) {
        Step(left == 2 ? 8 : 24, 0.0125f);  // 3.3 s, then 3.6 s and 3.9 s
        ASSERT_EQ(grid.ChildCount(), static_cast<size_t>(left));
        if (oldest) {
            EXPECT_EQ(grid.GetChild(0)->GetObject().GetComponent<Text>()->text, oldest);
        }
    }
}

TEST_F(LevelControllerTest, TheTutorialQuestionIsAskedOnlyInTheFirstLevel) {
    WriteLevel("World1_1");
    WriteLevel("World1_2");
    StartGame();
    Enter("World1_2");
    Level().AskAboutTutorial();
    EXPECT_FALSE(Object("HUD/Alert").ActiveSelf());

    Enter("World1_1");
    Prefs().SetInt("ShowTutorial", 1);  // not consulted by the question
    for (const auto& [answer, stored] : {std::pair{"Continue", 1}, std::pair{"Cancel", 0}}) {
        SCOPED_TRACE(answer);
        // Starts from the opposite value, so each answer is seen to write its own: Continue turns
        // 0 into 1 and Cancel turns 1 into 0.
        Prefs().SetInt("ShowTutorial", 1 - stored);
        Level().AskAboutTutorial();
        ASSERT_TRUE(Object("HUD/Alert").ActiveSelf());
        EXPECT_TRUE(Object("Player").GetComponent<PlayerController>()->playerLocked);
        EXPECT_EQ(Object("HUD/Alert/Message").GetComponent<Text>()->text,
                  "Would you like to see the tutorial prompts?");
        EXPECT_EQ(Object("HUD/Alert/Continue/Label").GetComponent<Text>()->text, "Show Tutorial");
        EXPECT_EQ(Object("HUD/Alert/Cancel/Label").GetComponent<Text>()->text, "Skip tutorial");
        Object(std::string("HUD/Alert/") + answer).GetComponent<Button>()->Press();
        EXPECT_FALSE(Object("HUD/Alert").ActiveSelf());
        EXPECT_EQ(Prefs().GetInt("ShowTutorial"), stored);
        EXPECT_FALSE(Object("Player").GetComponent<PlayerController>()->playerLocked);
    }
}

}  // namespace
}  // namespace sb::testing
