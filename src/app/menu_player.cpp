#include "app/menu_player.h"

#include "frontend/difficulty_controller.h"
#include "frontend/main_selection_controller.h"
#include "frontend/player_menu.h"
#include "frontend/story_lobby_controller.h"
#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/ui/toggle.h"
#include "state/game_names.h"
#include "state/global_controller.h"

namespace sb {

namespace {

constexpr double kSecondsBetweenPresses = 0.35;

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
    if (engine_.IsSceneSwitchPending()) return true;
    if (auto* lobby = engine_.FindObjectOfType<StoryLobbyController>()) {
        PlayLobby(*lobby);
        return true;
    }
    if (engine_.FindObjectOfType<MainSelectionController>()) {
        Press(engine_.Find("Menu/Story"));
        return true;
    }
    return false;
}

void MenuPlayer::PlayLobby(StoryLobbyController& lobby) {
    if (Shown(lobby.difficultyScreen)) {
        if (auto* screen = lobby.difficultyScreen->GetComponent<DifficultyController>())
            ChooseDifficulty(*screen);
        return;
    }
    if (Shown(lobby.alertMessage)) {
        Press(Child(lobby.alertMessage, names::kAlertContinueObject));
        return;
    }
    if (lobby.currentlvl.empty()) return;  // the save record is not read yet
    Press(StoryEntry(lobby));
}

SceneObject* MenuPlayer::StoryEntry(StoryLobbyController& lobby) const {
    const PlayerSaveState* record = GlobalController::SaveRecord();
    if (record && Shown(lobby.continueButton) && engine_.HasScene(lobby.currentlvl))
        return lobby.continueButton;
    if (record && Shown(lobby.checkpointButton) && engine_.HasScene(record->currentCheckpoint))
        return lobby.checkpointButton;
    return lobby.restartButton;
}

void MenuPlayer::ChooseDifficulty(DifficultyController& screen) {
    const int count = static_cast<int>(screen.toggleItems.size());
    if (difficulty && *difficulty < count && screen.selectedDifficulty != *difficulty) {
        if (Toggle* wanted = screen.toggleItems[*difficulty]) Press(&wanted->GetObject());
        return;
    }
    Press(Child(&screen.GetObject(), "Confirm"));
}

bool MenuPlayer::AnswerLevelScreens() {
    auto* menu = engine_.FindObjectOfType<PlayerMenu>();
    if (!menu) return false;
    if (Shown(menu->difficultyScreen)) {
        Press(Child(menu->difficultyScreen, "Back"));
        return true;
    }
    if (!menu->IsPaused()) return false;
    Press(Child(menu->menuUI, "Resume"));
    return true;
}

void MenuPlayer::Press(SceneObject* button) {
    const double now = engine_.Time().unscaledTime;
    if (!button || now < nextPress_) return;
    engine_.Service<InputSystem>().PressButton(*button);
    nextPress_ = now + kSecondsBetweenPresses;
}

}  // namespace sb
