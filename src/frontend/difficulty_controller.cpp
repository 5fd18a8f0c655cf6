#include "frontend/difficulty_controller.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/scene/type_builder.h"
#include "platform/ui/toggle.h"
#include "state/global_controller.h"

namespace sb {

namespace {

constexpr float kReadyPollSeconds = 0.1f;

}  // namespace

SB_REGISTER_COMPONENT(DifficultyController) {
    type.Field(SB_FIELD(DifficultyScreen))
        .Field(SB_FIELD(toggleItems))
        .Field(SB_FIELD(selectedToggleItem))
        .Field(SB_FIELD(selectedDifficulty))
        .Operation("ChangeSelectedDifficulty", &DifficultyController::ChangeSelectedDifficulty)
        .Operation("SaveChanges", &DifficultyController::SaveChanges)
        .Operation("Cancel", &DifficultyController::Cancel);
}

void DifficultyController::Start() {
    StartRoutine(ShowSavedDifficulty());
}

Routine DifficultyController::ShowSavedDifficulty() {
    co_await Wait::Until(GlobalController::IsReady, kReadyPollSeconds);
    if (toggleItems.empty()) co_return;
    // The save format allows any number; the screen offers only its toggles.
    const int last = static_cast<int>(toggleItems.size()) - 1;
    const int saved = std::clamp(GlobalController::instance->playerSaveState.difficulty, 0, last);
    // Selected here as well as through the toggle's event: a toggle that is already on raises
    // no event, and what the screen shows must be what it stores.
    ChangeSelectedDifficulty(saved);
    if (selectedToggleItem) selectedToggleItem->SetIsOn(true);
}

void DifficultyController::ChangeSelectedDifficulty(int difficulty) {
    if (difficulty < 0 || difficulty >= static_cast<int>(toggleItems.size())) return;
    selectedDifficulty = difficulty;
    selectedToggleItem = toggleItems[difficulty];
}

void DifficultyController::SaveChanges() {
    if (GlobalController* global = GlobalController::instance) {
        global->playerSaveState.difficulty = selectedDifficulty;
        global->SavePlayerData();
    }
    if (DifficultyScreen) DifficultyScreen->SetActive(false);
}

void DifficultyController::Cancel() {
    StartRoutine(ShowSavedDifficulty());
    if (DifficultyScreen) DifficultyScreen->SetActive(false);
}

}  // namespace sb
