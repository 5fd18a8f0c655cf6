/*
 * Takes the bot through the menus one step at a time: a call looks at what is on screen now,
 * presses at most one control and returns. No progress is remembered between calls, so getting to
 * a level takes repeated calls. In the lobby the difficulty screen comes first, then the alert,
 * then the choice of story entry.
 */
#include "app/menu_player.h"

#include "app/bot_controls.h"
#include "frontend/difficulty_controller.h"
#include "frontend/main_selection_controller.h"
#include "frontend/story_lobby_controller.h"
#include "platform/core/engine.h"
#include "platform/ui/toggle.h"
#include "state/game_names.h"
#include "state/global_controller.h"

namespace sb {

namespace {

bool Shown(const SceneObject* object) {
    return object && object->ActiveInHierarchy();
}

SceneObject* Child(SceneObject* parent, std::string_view name) {
    if (!parent) return nullptr;
    Transform* child = parent->GetTransform().Find(name);
    return child ? &child->GetObject() : nullptr;
}

}  // namespace

bool MenuPlayer::PlayMenus() {
    // Reports the menus as handled while a scene switch is pending, so nothing more is pressed in
    // the scene being left.
    if (engine_.IsSceneSwitchPending()) return true;
    if (auto* lobby = engine_.FindObjectOfType<StoryLobbyController>()) {
        PlayLobby(*lobby);
        return true;
    }
    if (engine_.FindObjectOfType<MainSelectionController>()) {
        controls_.Press(engine_.Find(names::kMainMenuStoryButton));
        return true;
    }
    return false;
}

void MenuPlayer::PlayLobby(StoryLobbyController& lobby) {
    // An open screen is dealt with before the lobby's own buttons, and the return keeps it to one
    // press per call.
    if (Shown(lobby.difficultyScreen)) {
        if (auto* screen = lobby.difficultyScreen->GetComponent<DifficultyController>())
            ChooseDifficulty(*screen);
        return;
    }
    if (Shown(lobby.alertMessage)) {
        controls_.Press(Child(lobby.alertMessage, names::kAlertContinueObject));
        return;
    }
    if (lobby.currentlvl.empty()) return;  // the save record is not read yet
    controls_.Press(StoryEntry(lobby));
}

// A button that is hidden is passed over even if its scene exists. With no save record, neither
// continue nor checkpoint is considered and the restart button is the answer.
SceneObject* MenuPlayer::StoryEntry(StoryLobbyController& lobby) const {
    const PlayerSaveState* record = GlobalController::SaveRecord();
    if (record && Shown(lobby.continueButton) && engine_.HasScene(lobby.currentlvl))
        return lobby.continueButton;
    if (record && Shown(lobby.checkpointButton) && engine_.HasScene(record->currentCheckpoint))
        return lobby.checkpointButton;
    return lobby.restartButton;
}

// Picking and confirming take separate calls. With 2 wanted and 0 selected, one call presses
// toggle 2; once the screen reports 2 as selected, the next call presses confirm. A wanted
// difficulty at or past the number of toggles is ignored and the shown one is confirmed.
void MenuPlayer::ChooseDifficulty(DifficultyController& screen) {
    const int count = static_cast<int>(screen.toggleItems.size());
    if (difficulty && *difficulty < count && screen.selectedDifficulty != *difficulty) {
        if (Toggle* wanted = screen.toggleItems[*difficulty]) controls_.Press(&wanted->GetObject());
        return;
    }
    controls_.Press(Child(&screen.GetObject(), names::kDifficultyConfirmButton));
}

}  // namespace sb
