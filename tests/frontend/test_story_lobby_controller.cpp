/*
 * Tests the story lobby from the save record inward and outward: what it shows for a given record,
 * and what its buttons write back before a level loads. EnterLobby starts the game with a record
 * shaped by the test, enters the lobby and lets it get ready. Tests then call the controller or
 * press buttons and compare the record in memory, the saved copy, the preferences and the next
 * scene. Starting over, resuming from a checkpoint and the level eleven start each change the
 * record in their own way.
 */
#include <gtest/gtest.h>

#include "frontend/story_lobby_controller.h"
#include "frontend_fixture.h"
#include "lobby_scene.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace sb::testing {
namespace {

class StoryLobbyTest : public FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        WriteScene("Lobby", LobbySceneJson());
    }
    /// The lobby entered with a save record shaped by `prepare`, its readiness routine done.
    template <class F>
    StoryLobbyController& EnterLobby(F prepare, bool debugBuild = false) {
        // The record must have its final shape before the lobby is entered, because the labels and
        // buttons are set from it. The extra step lets the readiness routine finish.
        StartGame(prepare, debugBuild);
        Enter("Lobby");
        Step();
        return Lobby();
    }
    StoryLobbyController& Lobby() { return Get<StoryLobbyController>("Lobby"); }
    const Text& Label(const std::string& name) { return Get<Text>("Lobby/" + name); }
    // Runs whatever action the button holds at that moment, which matters for the alert, whose
    // Continue button changes meaning with each alert.
    void Press(const std::string& path) { Get<Button>(path).Press(); }
};

TEST_F(StoryLobbyTest, CleanInstallOffersOnlyStartWithDimmedLevelZeroLabels) {
    // An untouched record stands for a clean install, and the lobby itself fills in the first
    // level as the checkpoint.
    StoryLobbyController& lobby = EnterLobby([](PlayerSaveState&) {});
    EXPECT_EQ(lobby.currentlvl, "World1_1");
    EXPECT_EQ(Record().currentCheckpoint, "World1_1");
    EXPECT_FALSE(Shown("Lobby/ContinueButton"));
    EXPECT_FALSE(Shown("Lobby/CheckpointButton"));
    EXPECT_EQ(Get<Text>("Lobby/Restart/Label").text, "Start");
    EXPECT_EQ(Label("Pistol").text, "PISTOL: LVL 0");
    EXPECT_EQ(Label("Shotgun").text, "SHOTGUN: LVL0");
    EXPECT_EQ(Label("Rifle").text, "RIFLE: LVL 0");
    // Half alpha marks a weapon that is still locked.
    for (const char* name : {"Pistol", "Shotgun", "Rifle"})
        EXPECT_FLOAT_EQ(Label(name).color.a, 0.5f) << name;
    EXPECT_FALSE(Shown("Lobby/Alert"));
    EXPECT_FALSE(Shown("Lobby/GodMode"));  // a release build
    EXPECT_TRUE(Prefs().HasKey("HasRated"));
    // The lobby creates this key with 0; the fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(Prefs().GetInt("HasRated", -1), 0);
}

TEST_F(StoryLobbyTest, UnlockedLabelsKeepTheirAlphaAndShowTheirLevels) {
    EnterLobby([](PlayerSaveState& r) {
        r.unlockedPistol = r.unlockedRIfle = true;
        r.pistol->level = 3;
        // The shotgun gets a level but stays locked, so its label reads 1 and is dimmed all the
        // same: the text follows the level and the alpha follows the unlock flag.
        r.shotgun->level = 1;
        r.rifle->level = 2;
    });
    EXPECT_EQ(Label("Pistol").text, "PISTOL: LVL 3");
    EXPECT_EQ(Label("Shotgun").text, "SHOTGUN: LVL1");
    EXPECT_EQ(Label("Rifle").text, "RIFLE: LVL 2");
    EXPECT_FLOAT_EQ(Label("Pistol").color.a, 0.9f);
    EXPECT_FLOAT_EQ(Label("Shotgun").color.a, 0.5f);
    EXPECT_FLOAT_EQ(Label("Rifle").color.a, 0.9f);
}

TEST_F(StoryLobbyTest, ContinueLoadsTheSavedLevelElseTheCheckpoint) {
    struct Case {
        const char* level;
        const char* checkpoint;
        const char* continues;
    };
    // The saved level wins when there is one. With an empty level, the second row falls back to
    // the checkpoint, World1_3.
    for (const Case c :
         {Case{"World1_5", "World1_3", "World1_5"}, Case{"", "World1_3", "World1_3"}}) {
        SCOPED_TRACE(c.level);
        EnterLobby([&](PlayerSaveState& r) {
            r.currentLevel = c.level;
            r.currentCheckpoint = c.checkpoint;
        });
        EXPECT_TRUE(Shown("Lobby/ContinueButton"));
        EXPECT_TRUE(Shown("Lobby/CheckpointButton"));
        EXPECT_EQ(Get<Text>("Lobby/Restart/Label").text, "Start Over");
        Lobby().Continue();
        EXPECT_EQ(SceneAfterSwitch(), c.continues);
    }
}

TEST_F(StoryLobbyTest, CheckpointAlertsContinueMarksARespawnSavesAndLoadsTheCheckpoint) {
    EnterLobby([](PlayerSaveState& r) {
        r.currentLevel = "World1_5";
        r.currentCheckpoint = "World1_3";
    });
    // Besides showing the text, this call decides what the alert's Continue button will do.
    Lobby().ShowCheckpointAlert("Resume from the checkpoint?");
    EXPECT_TRUE(Shown("Lobby/Alert"));
    EXPECT_EQ(Get<Text>("Lobby/Alert/Message").text, "Resume from the checkpoint?");
    Press("Lobby/Alert/Continue");
    EXPECT_TRUE(Record().isRespawn);
    // Asserted rather than expected, because the next line dereferences the saved record.
    ASSERT_TRUE(SavedRecord());
    EXPECT_TRUE(SavedRecord()->isRespawn);
    EXPECT_EQ(SceneAfterSwitch(), "World1_3");
}

TEST_F(StoryLobbyTest, TheAlertsActionsReplaceEachOther) {
    EnterLobby([](PlayerSaveState& r) { r.currentLevel = "World1_5"; });
    Lobby().ShowCheckpointAlert("Resume?");
    Press("Lobby/Alert/Cancel");
    EXPECT_FALSE(Shown("Lobby/Alert"));

    // The second alert must replace the first one's action. If the checkpoint action were still
    // attached, Continue would also mark a respawn and start a scene switch, which the last two
    // checks rule out.
    Lobby().ShowStartOverAlert("Lose your progress?");
    EXPECT_EQ(Get<Text>("Lobby/Alert/Message").text, "Lose your progress?");
    Press("Lobby/Alert/Continue");
    EXPECT_FALSE(Shown("Lobby/Alert"));
    EXPECT_TRUE(Shown("Lobby/Difficulty"));
    EXPECT_FALSE(GetEngine().IsSceneSwitchPending());
    EXPECT_FALSE(Record().isRespawn);
}

TEST_F(StoryLobbyTest, StartOverAsksOnlyWhenThereIsProgressToLose) {
    // World1_1 counts as no progress, so the difficulty screen opens at once. World1_5 brings up
    // the alert first.
    for (const char* level : {"World1_1", "World1_5"}) {
        SCOPED_TRACE(level);
        EnterLobby([&](PlayerSaveState& r) { r.currentLevel = level; });
        Lobby().ShowStartOverAlert("Lose your progress?");
        const bool asks = std::string(level) != "World1_1";
        EXPECT_EQ(Shown("Lobby/Alert"), asks);
        EXPECT_EQ(Shown("Lobby/Difficulty"), !asks);
        // Without an alert there is nothing to cancel, so the rest applies to the asking case
        // only.
        if (!asks) continue;
        // Cancelling must not lead on to the difficulty screen.
        Press("Lobby/Alert/Cancel");
        EXPECT_FALSE(Shown("Lobby/Alert"));
        EXPECT_FALSE(Shown("Lobby/Difficulty"));
    }
}

TEST_F(StoryLobbyTest, ConfirmingTheDifficultyStartsAFreshStoryAtTheChosenDifficulty) {
    EnterLobby([](PlayerSaveState& r) {
        r.currentLevel = "World1_5";
        r.currentCheckpoint = "World1_3";
        r.unlockedPistol = r.unlockedShotgun = true;
        r.totalPistolAmmo = 40;
        r.totalShotgunAmmo = 12;
        r.difficulty = 0;
        r.previousLevel = "World1_4";
    });
    // Set to a value other than 0, so that the reset to 0 after confirming can be seen.
    for (const char* key : {"World1", "World1_UpgradeBench", "ShowTutorial"})
        Prefs().SetInt(key, 4);
    Lobby().ShowDifficultyScreen();
    Step();
    // The toggle only selects; the record changes when Confirm is pressed. This one stands for
    // difficulty 3.
    Get<Toggle>("Lobby/Difficulty/VeryHard").SetIsOn(true);
    Press("Lobby/Difficulty/Confirm");

    EXPECT_EQ(Record().difficulty, 3);
    EXPECT_FALSE(Record().unlockedPistol);
    EXPECT_FALSE(Record().unlockedShotgun);
    // The fresh story locks the pistol and shotgun again but leaves the flamethrower unlocked.
    EXPECT_TRUE(Record().unlockedFlamethrower);
    EXPECT_EQ(Record().totalPistolAmmo, 0);
    EXPECT_EQ(Record().totalShotgunAmmo, 0);
    EXPECT_EQ(Record().currentLevel, "World1_1");
    EXPECT_EQ(Record().currentCheckpoint, "World1_1");
    // The previous level is not part of the reset and keeps its value from before.
    EXPECT_EQ(Record().previousLevel, "World1_4");
    // The new story must be on disk as well as in memory.
    ASSERT_TRUE(SavedRecord());
    EXPECT_EQ(SavedRecord()->difficulty, 3);
    EXPECT_EQ(SavedRecord()->currentLevel, "World1_1");
    for (const char* key : {"World1", "World1_UpgradeBench", "ShowTutorial"})
        EXPECT_EQ(Prefs().GetInt(key, -1), 0) << key;
    EXPECT_EQ(SceneAfterSwitch(), "World1_1");
}

TEST_F(StoryLobbyTest, GodModeIsShownOnlyInADebugBuildAndEachPressFlipsIt) {
    // The second argument asks for a debug build; the clean install test covers the button being
    // hidden otherwise.
    EnterLobby([](PlayerSaveState&) {}, true);
    EXPECT_TRUE(Shown("Lobby/GodMode"));
    Lobby().EnableGodMode();
    // The flag lives on the global controller, and the label has to follow it on each press.
    EXPECT_TRUE(GlobalController::instance->godMode);
    EXPECT_EQ(Get<Text>("Lobby/GodMode/Label").text, "God Mode: True");
    Lobby().EnableGodMode();
    EXPECT_FALSE(GlobalController::instance->godMode);
    EXPECT_EQ(Get<Text>("Lobby/GodMode/Label").text, "God Mode: False");
}

TEST_F(StoryLobbyTest, LevelElevenStartUnlocksTheFirearmsAndLoadsWorld1_11) {
    // The scene has to exist, since StartAtLevel10 refuses to run without it, as the next test
    // shows.
    WriteScene("World1_11", R"({"objects": []})");
    EnterLobby([](PlayerSaveState& r) {
        r.currentLevel = "World1_5";
        r.difficulty = 3;
    });
    Prefs().SetInt("World1", 5);
    Lobby().StartAtLevel10();
    EXPECT_TRUE(Record().unlockedPistol && Record().unlockedShotgun && Record().unlockedRIfle);
    // These are pointers to the record's own handles, hence the double step to reach the level.
    for (const auto* stats : {&Record().pistol, &Record().shotgun, &Record().rifle})
        EXPECT_EQ((*stats)->level, 0);
    EXPECT_EQ(Record().totalPistolAmmo, 100);
    EXPECT_EQ(Record().totalShotgunAmmo, 100);
    EXPECT_EQ(Record().totalRifleAmmo, 100);
    // The record began at difficulty 3, so this start sets its own value of 1 instead of keeping
    // the player's.
    EXPECT_EQ(Record().difficulty, 1);
    EXPECT_EQ(Record().currentLevel, "World1_11");
    EXPECT_EQ(Record().currentCheckpoint, "World1_11");
    EXPECT_EQ(SavedRecord()->currentLevel, "World1_11");
    EXPECT_EQ(Prefs().GetInt("World1", -1), 0);
    EXPECT_EQ(SceneAfterSwitch(), "World1_11");
}

TEST_F(StoryLobbyTest, LevelElevenStartWithoutItsSceneIsRefusedBeforeAnythingIsReset) {
    EnterLobby([](PlayerSaveState& r) {
        r.currentLevel = "World1_5";
        r.difficulty = 3;
    });
    Prefs().SetInt("World1", 5);
    // The scene has to be looked up before the first reset. Done the other way round, a refusal
    // would leave the player with a half-cleared record.
    const PlayerSaveState before = Record();
    Lobby().StartAtLevel10();
    EXPECT_EQ(Record(), before);
    EXPECT_EQ(Prefs().GetInt("World1", -1), 5);
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "World1_11"));
    EXPECT_FALSE(GetEngine().IsSceneSwitchPending());
}

TEST_F(StoryLobbyTest, SceneOperationsLoadTheirScenes) {
    EnterLobby([](PlayerSaveState&) {});
    Lobby().BackToMainMenu();
    EXPECT_EQ(SceneAfterSwitch(), "MainSelection");
    // The first switch has left the lobby, so it is entered again to get a live controller.
    Enter("Lobby");
    Lobby().LoadScene("World1_3");
    EXPECT_EQ(SceneAfterSwitch(), "World1_3");
}

TEST_F(StoryLobbyTest, SettingsToggleAndCancelHideTheirPanels) {
    EnterLobby([](PlayerSaveState&) {});
    Lobby().ToggleSettings();
    EXPECT_TRUE(Shown("Lobby/Settings"));
    Lobby().ToggleSettings();
    EXPECT_FALSE(Shown("Lobby/Settings"));
    Lobby().ShowDifficultyScreen();
    // CancelPath hides the object named by its argument, so one operation can serve several
    // panels.
    Lobby().CancelPath("Lobby/Difficulty");
    EXPECT_FALSE(Shown("Lobby/Difficulty"));
}

}  // namespace
}  // namespace sb::testing
