/*
 * Shows the player's story progress and turns the lobby's buttons into scene loads. Start waits
 * for the save record before ShowProgress reads it, which settles the level that Continue loads
 * and the weapon labels. Risky choices pass through one shared alert whose buttons are rewired
 * each time it is shown. Starting over or at the test level resets the progress keys and the
 * record, saves, and only then loads the scene.
 */
#include "frontend/story_lobby_controller.h"

#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/preference_store.h"
#include "platform/scene/type_builder.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "state/game_names.h"
#include "state/global_controller.h"
#include "state/world_dictionary.h"

namespace sb {

namespace {

constexpr float kLockedLabelAlpha = 0.5f;
constexpr int kTestStartLevel = 11;
constexpr int kTestStartAmmo = 100;

// Gives null when the parent has no such child, which callers must check.
SceneObject* DirectChild(SceneObject& parent, std::string_view name) {
    Transform* child = parent.GetTransform().Find(name);
    return child ? &child->GetObject() : nullptr;
}

void SetChildText(SceneObject* button, std::string text) {
    if (!button) return;
    if (Text* label = button->GetComponentInChildren<Text>(true)) label->SetText(std::move(text));
}

void SetActiveIfSet(SceneObject* object, bool active) {
    if (object) object->SetActive(active);
}

/// The alert button's code actions become `action` alone (scene-wired ones stay).
void ReplaceAction(SceneObject& alert, std::string_view name, std::function<void()> action) {
    SceneObject* child = DirectChild(alert, name);
    Button* button = child ? child->GetComponent<Button>() : nullptr;
    if (!button) return;
    // The alert is shared, so without this a checkpoint alert followed by a start-over alert would
    // leave both actions on the same button.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(std::move(action));
}

}  // namespace

SB_REGISTER_COMPONENT(StoryLobbyController) {
    type.Field(SB_FIELD(alertMessage))
        .Field(SB_FIELD(pistolText))
        .Field(SB_FIELD(shotgunText))
        .Field(SB_FIELD(rifleText))
        .Field(SB_FIELD(continueButton))
        .Field(SB_FIELD(checkpointButton))
        .Field(SB_FIELD(restartButton))
        .Field(SB_FIELD(godModeButton))
        .Field(SB_FIELD(settingsPanel))
        .Field(SB_FIELD(difficultyScreen))
        .Field(SB_FIELD(currentlvl))
        .Operation("Continue", &StoryLobbyController::Continue)
        .Operation("LoadLastCheckpoint", &StoryLobbyController::LoadLastCheckpoint)
        .Operation("ShowCheckpointAlert", &StoryLobbyController::ShowCheckpointAlert)
        .Operation("ShowStartOverAlert", &StoryLobbyController::ShowStartOverAlert)
        .Operation("ShowDifficultyScreen", &StoryLobbyController::ShowDifficultyScreen)
        .Operation("StartStoryOver", &StoryLobbyController::StartStoryOver)
        .Operation("Cancel", &StoryLobbyController::CancelPath)
        .Operation("EnableGodMode", &StoryLobbyController::EnableGodMode)
        .Operation("ToggleSettings", &StoryLobbyController::ToggleSettings)
        .Operation("BackToMainMenu", &StoryLobbyController::BackToMainMenu)
        .Operation("LoadScene", &StoryLobbyController::LoadScene)
        .Operation("StartAtLevel10", &StoryLobbyController::StartAtLevel10);
}

void StoryLobbyController::Awake() {
    // Set both ways, so the button is hidden in other builds even if the scene has it shown.
    SetActiveIfSet(godModeButton, GetEngine().IsDebugBuild());
    PreferenceStore& prefs = GetEngine().Prefs();
    const std::string hasRated(names::kHasRated);
    // Written only when absent, so an earlier choice to rate is kept.
    if (!prefs.HasKey(hasRated)) prefs.SetInt(hasRated, 0);
}

void StoryLobbyController::Start() {
    SetActiveIfSet(alertMessage, false);
    StartRoutine(WaitForSaveRecord());
}

Routine StoryLobbyController::WaitForSaveRecord() {
    // ShowProgress uses the global instance without a null check, so it must not run before this
    // wait ends.
    co_await Wait::Until(GlobalController::IsReady);
    ShowProgress();
}

void StoryLobbyController::ShowProgress() {
    PlayerSaveState& record = GlobalController::instance->playerSaveState;
    // Falls back in order: the current level, then the checkpoint, then the first level of the
    // first world. currentlvl is therefore filled before the buttons are set up.
    currentlvl = record.currentLevel.empty() ? record.currentCheckpoint : record.currentLevel;
    if (currentlvl.empty()) currentlvl = FirstLevel();
    // Gives LoadLastCheckpoint a scene to load. This changes the record in memory only; nothing is
    // saved here.
    if (record.currentCheckpoint.empty()) record.currentCheckpoint = currentlvl;
    // On the first level there is nothing to continue or go back to, so only the restart button is
    // left, relabelled as a start.
    if (currentlvl == FirstLevel()) {
        SetActiveIfSet(continueButton, false);
        SetActiveIfSet(checkpointButton, false);
        SetChildText(restartButton, "Start");
    }

    // One row per weapon label, so that the three share the same handling of missing text, locked
    // weapons and absent stats.
    struct Label {
        Text* text;
        bool unlocked;
        const char* prefix;
        const std::optional<WeaponStats>& stats;
    };
    for (const Label& label :
         {Label{pistolText, record.unlockedPistol, "PISTOL: LVL ", record.pistol},
          Label{shotgunText, record.unlockedShotgun, "SHOTGUN: LVL", record.shotgun},
          Label{rifleText, record.unlockedRIfle, "RIFLE: LVL ", record.rifle}}) {
        if (!label.text) continue;
        // A locked weapon is only dimmed; its level is still written below.
        if (!label.unlocked) label.text->SetAlpha(kLockedLabelAlpha);
        // A weapon without stats counts as level 0, so the pistol's label reads "PISTOL: LVL 0".
        const int level = label.stats ? label.stats->level : 0;
        label.text->SetText(label.prefix + std::to_string(level));
    }
}

std::string StoryLobbyController::FirstLevel() const {
    return names::FormatLevelSceneName(WorldDictionary::FirstWorldName(), 1);
}

void StoryLobbyController::Continue() {
    // Uses the level ShowProgress chose, which may be the checkpoint or the first level rather
    // than the record's current level.
    GetEngine().LoadScene(currentlvl);
}

void StoryLobbyController::LoadLastCheckpoint() {
    GlobalController* global = GlobalController::instance;
    if (!global) return;
    // Marked and saved before the load is requested, so the record already says respawn when the
    // checkpoint scene is asked for.
    global->playerSaveState.isRespawn = true;
    global->SavePlayerData();
    GetEngine().LoadScene(global->playerSaveState.currentCheckpoint);
}

// Shows the alert with the given message and makes its continue button run the given method. The
// message line and both buttons are found by name under the alert, and a missing one is skipped
// while the rest is still set up.
void StoryLobbyController::ShowAlert(std::string message,
                                     void (StoryLobbyController::*confirmed)()) {
    if (!alertMessage) return;
    alertMessage->SetActive(true);
    if (SceneObject* line = DirectChild(*alertMessage, names::kAlertMessageObject)) {
        if (Text* text = line->GetComponent<Text>()) text->SetText(std::move(message));
    }
    ReplaceAction(*alertMessage, names::kAlertContinueObject, WhileAlive(confirmed));
    // The action stays on the button after this call returns, so it holds the alert weakly and
    // does nothing once the alert is gone.
    const Weak<SceneObject> alert(alertMessage);
    ReplaceAction(*alertMessage, names::kAlertCancelObject, [alert] {
        if (alert) alert->SetActive(false);
    });
}

void StoryLobbyController::ShowCheckpointAlert(std::string message) {
    ShowAlert(std::move(message), &StoryLobbyController::LoadLastCheckpoint);
}

void StoryLobbyController::ShowStartOverAlert(std::string message) {
    // Asks for confirmation only when there is progress to lose; on the first level, or before a
    // level is known, the difficulty screen opens straight away.
    if (!currentlvl.empty() && currentlvl != FirstLevel()) {
        ShowAlert(std::move(message), &StoryLobbyController::ShowDifficultyScreen);
        return;
    }
    ShowDifficultyScreen();
}

void StoryLobbyController::ShowDifficultyScreen() {
    // This also serves as the alert's confirmed action, so the alert has to be closed here.
    SetActiveIfSet(alertMessage, false);
    SetActiveIfSet(difficultyScreen, true);
}

// Sets these preferences to 0 rather than removing them. They live apart from the save record, so
// a restart must reset both.
void StoryLobbyController::ResetProgressKeys(const std::string& world) {
    PreferenceStore& prefs = GetEngine().Prefs();
    prefs.SetInt(names::UpgradeBenchKey(world), 0);
    prefs.SetInt(names::WorldProgressKey(world), 0);
    prefs.SetInt(std::string(names::kShowTutorial), 0);
}

void StoryLobbyController::StartStoryOver() {
    GlobalController* global = GlobalController::instance;
    if (!global) return;
    const std::string& world = WorldDictionary::FirstWorldName();
    ResetProgressKeys(world);
    PlayerSaveState& record = global->playerSaveState;
    record.totalPistolAmmo = 0;
    record.totalShotgunAmmo = 0;
    record.totalRifleAmmo = 0;
    record.InitPlayerStats();
    // Set after InitPlayerStats so that the reset cannot undo it.
    record.unlockedFlamethrower = true;
    record.currentLevel = FirstLevel();
    record.currentCheckpoint = FirstLevel();
    // The record must be complete before this point; a field changed after it would not be in this
    // save.
    global->SavePlayerData();
    GetEngine().LoadScene(FirstLevel());
}

void StoryLobbyController::StartAtLevel10() {
    GlobalController* global = GlobalController::instance;
    if (!global) return;
    const std::string& world = WorldDictionary::FirstWorldName();
    const std::string level = names::FormatLevelSceneName(world, kTestStartLevel);
    // Checked before anything is reset, so a build without that scene keeps the player's progress
    // untouched.
    if (!GetEngine().HasScene(level)) {
        Log::Error("Cannot start at " + level + ": there is no such scene; the story is kept");
        return;
    }
    ResetProgressKeys(world);
    PlayerSaveState& record = global->playerSaveState;
    record.InitPlayerStats();
    // The unlocks and the ammunition follow InitPlayerStats so that they stand whatever the reset
    // writes.
    record.unlockedPistol = true;
    record.unlockedShotgun = true;
    record.unlockedRIfle = true;
    record.totalPistolAmmo = kTestStartAmmo;
    record.totalShotgunAmmo = kTestStartAmmo;
    record.totalRifleAmmo = kTestStartAmmo;
    record.currentLevel = level;
    // Both names point to the same scene, so going back to the checkpoint also returns here and
    // not to a level from the earlier story.
    record.currentCheckpoint = level;
    global->SavePlayerData();
    GetEngine().LoadScene(level);
}

void StoryLobbyController::Cancel(SceneObject* go) {
    SetActiveIfSet(go, false);
}

// Registered under the name "Cancel", so wired callers give an object's path as text. A null
// result from the lookup is ignored by Cancel.
void StoryLobbyController::CancelPath(std::string path) {
    Cancel(GetEngine().Find(path));
}

void StoryLobbyController::EnableGodMode() {
    GlobalController* global = GlobalController::instance;
    if (!global) return;
    // A toggle despite the method's name: a second call turns it off again. The flag sits outside
    // the save record and nothing is saved here.
    global->godMode = !global->godMode;
    SetChildText(godModeButton, std::string("God Mode: ") + (global->godMode ? "True" : "False"));
}

void StoryLobbyController::ToggleSettings() {
    if (settingsPanel) settingsPanel->SetActive(!settingsPanel->ActiveSelf());
}

void StoryLobbyController::BackToMainMenu() {
    GetEngine().LoadScene(names::kMainSelectionScene);
}

void StoryLobbyController::LoadScene(std::string sceneName) {
    GetEngine().LoadScene(sceneName);
}

}  // namespace sb
