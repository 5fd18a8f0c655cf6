#pragma once

#include "platform/core/component.h"

namespace sb {

/// The tutorial prompts of the first level. Only the operations are in place so that the
/// level controller and the weapon loadout can call them; the prompts themselves come later.
class Tutorial : public Component {
  public:
    void ResetAllButtons();
    void HighlightReloadButton();
    void HighlightSwitchButton();
    void HighlightMovementJoystick();
    void HighlightShootingJoystick();
    void HighlightUpgradeBench();
    void HighlightEnemyJoystick();
};

}  // namespace sb
