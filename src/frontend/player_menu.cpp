/*
 * Opens and closes the pause panel, and ties the time scale and the level's controls to it. Pause
 * and Resume mirror each other: one freezes time and hides the controls, the other undoes both.
 * paused_ records that this menu stopped time, so that OnDestroy restores the time scale only when
 * it is still owed.
 */
#include "frontend/player_menu.h"

#include "level/level_controller.h"
#include "platform/core/engine.h"
#include "platform/scene/type_builder.h"
#include "state/game_names.h"

namespace sb {

namespace {

void SetActiveIfSet(SceneObject* object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

SB_REGISTER_COMPONENT(PlayerMenu) {
    type.Field(SB_FIELD(menuUI))
        .Field(SB_FIELD(SettingsCanvas))
        .Field(SB_FIELD(difficultyScreen))
        .Operation("ToggleMenu", &PlayerMenu::ToggleMenu)
        .Operation("ToggleSettings", &PlayerMenu::ToggleSettings)
        .Operation("SettingsCancel", &PlayerMenu::SettingsCancel)
        .Operation("LeaveRoom", &PlayerMenu::LeaveRoom)
        .Operation("MainMenu", &PlayerMenu::MainMenu)
        .Operation("ShowDifficultyScreen", &PlayerMenu::ShowDifficultyScreen);
}

void PlayerMenu::Start() {
    SetActiveIfSet(menuUI, false);
    SetActiveIfSet(SettingsCanvas, false);
    SetActiveIfSet(difficultyScreen, false);
}

void PlayerMenu::OnDestroy() {
    // A scene load while paused (a doorway, the failed screen) ends the pause with its scene.
    if (paused_) GetEngine().Time().timeScale = 1.0f;
}

void PlayerMenu::ToggleMenu() {
    // The panel's own active state decides, not paused_, so a panel closed by other means opens
    // again on the next call.
    if (menuUI && menuUI->ActiveSelf()) {
        Resume();
    } else {
        Pause();
    }
}

void PlayerMenu::Pause() {
    SetActiveIfSet(menuUI, true);
    GetEngine().Time().timeScale = 0.0f;
    paused_ = true;
    HideLevelControls();
}

void PlayerMenu::Resume() {
    SetActiveIfSet(menuUI, false);
    GetEngine().Time().timeScale = 1.0f;
    paused_ = false;
    RestoreLevelControls();
}

void PlayerMenu::HideLevelControls() {
    // The joysticks and buttons would take the keys and touches meant for the menu.
    auto* level = FindComponentWithTag<LevelController>(names::kLevelControllerTag);
    // Looked up at each pause and held weakly, since the controls may be destroyed while the menu
    // is open.
    levelControls_ = Weak<SceneObject>(level ? level->otherUI : nullptr);
    if (!levelControls_) return;
    // Remembered so that resuming does not reveal controls that were already hidden before the
    // pause.
    levelControlsWereShown_ = levelControls_->ActiveSelf();
    levelControls_->SetActive(false);
}

void PlayerMenu::RestoreLevelControls() {
    if (levelControls_ && levelControlsWereShown_) levelControls_->SetActive(true);
    // Dropped after use, so each pause starts from a fresh lookup.
    levelControls_ = {};
}

void PlayerMenu::ToggleSettings() {
    if (SettingsCanvas) SettingsCanvas->SetActive(!SettingsCanvas->ActiveSelf());
}

void PlayerMenu::SettingsCancel() {
    SetActiveIfSet(SettingsCanvas, false);
}

void PlayerMenu::LeaveRoom() {
    GetEngine().Time().timeScale = 1.0f;
    // Cleared because time already runs again; OnDestroy then leaves the time scale alone when
    // this scene goes.
    paused_ = false;
    GetEngine().LoadScene(names::kStoryLobbyScene);
}

void PlayerMenu::MainMenu() {
    LeaveRoom();
}

void PlayerMenu::ShowDifficultyScreen() {
    SetActiveIfSet(difficultyScreen, true);
}

}  // namespace sb
