#pragma once

#include "platform/core/component.h"

namespace sb {

/// The credits screen's one way out, back to the main menu.
class CreditsController : public Component {
  public:
    void GoToMainMenu();
};

}  // namespace sb
