#pragma once

#include "platform/core/component.h"
#include "platform/core/weak.h"

namespace sb {

class SceneObject;

/// The in-level pause menu: while it is open game time stands still (time scale 0) and the
/// level's controls are hidden; it opens the settings panel and the difficulty screen and
/// leads back to the lobby. The pause never outlives the menu's scene: whatever loads the next
/// scene while it is open, that scene runs at time scale 1.
class PlayerMenu : public Component {
  public:
    /// The pause menu panel.
    SceneObject* menuUI = nullptr;
    SceneObject* SettingsCanvas = nullptr;
    /// Carries a DifficultyController.
    SceneObject* difficultyScreen = nullptr;

    void Start() override;
    void OnDestroy() override;

    /// Opens the menu and freezes game time, or closes it and lets time run.
    void ToggleMenu();
    void ToggleSettings();
    void SettingsCancel();
    /// Time runs again, then the lobby loads.
    void LeaveRoom();
    /// The lobby as well (not the main menu scene).
    void MainMenu();
    void ShowDifficultyScreen();

    /// The menu is open and holds the game still.
    bool IsPaused() const { return paused_; }

  private:
    void Pause();
    void Resume();
    void HideLevelControls();
    void RestoreLevelControls();

    bool paused_ = false;
    /// The level's controls, hidden while paused, and whether they were shown before.
    Weak<SceneObject> levelControls_;
    bool levelControlsWereShown_ = false;
};

}  // namespace sb
