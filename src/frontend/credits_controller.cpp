/*
 * Makes GoToMainMenu callable by name through its registration; the call requests the main
 * selection scene from the engine and does nothing else.
 */
#include "frontend/credits_controller.h"

#include "platform/core/engine.h"
#include "platform/scene/type_builder.h"
#include "state/game_names.h"

namespace sb {

SB_REGISTER_COMPONENT(CreditsController) {
    type.Operation("GoToMainMenu", &CreditsController::GoToMainMenu);
}

void CreditsController::GoToMainMenu() {
    GetEngine().LoadScene(names::kMainSelectionScene);
}

}  // namespace sb
