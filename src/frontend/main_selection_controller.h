#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace sb {

class SceneObject;

/// The main menu: its buttons open other scenes by name and show or hide its settings panel.
class MainSelectionController : public Component {
  public:
    /// The main menu's settings panel.
    SceneObject* settingsPanel = nullptr;

    /// Loads the named scene in the background; the menu keeps running until the switch.
    void GoToScene(std::string name);
    void ToggleSettings();

  private:
    Routine LoadLevelWhenReady(std::string name);
};

}  // namespace sb
