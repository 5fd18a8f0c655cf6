#include "level/tutorial.h"

#include "platform/scene/type_builder.h"

namespace sb {

SB_REGISTER_COMPONENT(Tutorial) {
    type.Operation("ResetAllButtons", &Tutorial::ResetAllButtons)
        .Operation("HighlightReloadButton", &Tutorial::HighlightReloadButton)
        .Operation("HighlightSwitchButton", &Tutorial::HighlightSwitchButton)
        .Operation("HighlightMovementJoystick", &Tutorial::HighlightMovementJoystick)
        .Operation("HighlightShootingJoystick", &Tutorial::HighlightShootingJoystick)
        .Operation("HighlightUpgradeBench", &Tutorial::HighlightUpgradeBench)
        .Operation("HighlightEnemyJoystick", &Tutorial::HighlightEnemyJoystick);
}

// The prompts (highlights, dimming, waits) come with the tutorial's own work; until then
// every operation is accepted and does nothing.
void Tutorial::ResetAllButtons() {}
void Tutorial::HighlightReloadButton() {}
void Tutorial::HighlightSwitchButton() {}
void Tutorial::HighlightMovementJoystick() {}
void Tutorial::HighlightShootingJoystick() {}
void Tutorial::HighlightUpgradeBench() {}
void Tutorial::HighlightEnemyJoystick() {}

}  // namespace sb
