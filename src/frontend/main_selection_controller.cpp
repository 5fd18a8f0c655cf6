/*
 * Passes the scene name from a menu button through a short routine to the engine, and flips the
 * settings panel on its own path.
 */
#include "frontend/main_selection_controller.h"

#include "platform/core/engine.h"
#include "platform/scene/type_builder.h"

namespace sb {

SB_REGISTER_COMPONENT(MainSelectionController) {
    type.Field(SB_FIELD(settingsPanel))
        .Operation("GoToScene", &MainSelectionController::GoToScene)
        .Operation("ToggleSettings", &MainSelectionController::ToggleSettings);
}

void MainSelectionController::GoToScene(std::string name) {
    StartRoutine(LoadLevelWhenReady(std::move(name)));
}

// Takes the name by value so that the routine owns its copy; a reference could dangle once
// GoToScene returns.
Routine MainSelectionController::LoadLevelWhenReady(std::string name) {
    GetEngine().LoadScene(name);
    co_return;
}

void MainSelectionController::ToggleSettings() {
    if (settingsPanel) settingsPanel->SetActive(!settingsPanel->ActiveSelf());
}

}  // namespace sb
