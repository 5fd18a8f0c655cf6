#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace sb {

class SceneObject;
class Toggle;

/// The difficulty screen: four toggles, one per difficulty (0 easiest to 3), showing the saved
/// difficulty; confirming stores the chosen one in the save record. Each toggle's change event
/// is wired to ChangeSelectedDifficulty with the toggle's own index.
class DifficultyController : public Component {
  public:
    /// Hidden when the screen is done.
    SceneObject* DifficultyScreen = nullptr;
    /// Indexed by difficulty.
    std::vector<Toggle*> toggleItems;
    Toggle* selectedToggleItem = nullptr;
    /// What SaveChanges stores.
    int selectedDifficulty = 0;

    void Start() override;

    /// An index with no toggle is ignored.
    void ChangeSelectedDifficulty(int difficulty);
    void SaveChanges();
    /// Shows the saved difficulty again (dropping the choice) and hides the screen.
    void Cancel();

  private:
    /// Waits for the save record, then selects its difficulty (clamped to the toggles).
    Routine ShowSavedDifficulty();
};

}  // namespace sb
