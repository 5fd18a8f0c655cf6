#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace sb {

class SceneObject;
class Text;

/// The story lobby: shows the saved progress (the three firearms' levels, dimmed while locked)
/// and enters the story: continue at the saved level, resume from the checkpoint, or start
/// over after the difficulty screen. Its operations are bound to the lobby's buttons. The save
/// record is read once the global controller is ready.
class StoryLobbyController : public Component {
  public:
    /// The alert shared by the checkpoint and start-over questions; its direct children are
    /// "Message" (a text), "Continue" and "Cancel" (buttons).
    SceneObject* alertMessage = nullptr;
    Text* pistolText = nullptr;
    Text* shotgunText = nullptr;
    Text* rifleText = nullptr;
    SceneObject* continueButton = nullptr;
    SceneObject* checkpointButton = nullptr;
    /// A text sits among its children ("Start" on a new story).
    SceneObject* restartButton = nullptr;
    /// Shown only in a debug build; a text sits among its children.
    SceneObject* godModeButton = nullptr;
    SceneObject* settingsPanel = nullptr;
    /// Shown before a story starts (carries a DifficultyController).
    SceneObject* difficultyScreen = nullptr;
    /// The scene Continue loads; empty until the save record has been read.
    std::string currentlvl;

    void Awake() override;
    void Start() override;

    void Continue();
    /// Marks the record as a respawn, saves and loads the checkpoint's scene.
    void LoadLastCheckpoint();
    void ShowCheckpointAlert(std::string message);
    /// Asks first when there is progress to lose; otherwise shows the difficulty screen.
    void ShowStartOverAlert(std::string message);
    void ShowDifficultyScreen();
    /// Resets the story (difficulty 1) and loads its first level. The difficulty screen's
    /// confirm control stores the chosen difficulty after this, so the new story has it.
    void StartStoryOver();
    void Cancel(SceneObject* go);
    /// Scene wiring's form of Cancel ("Cancel" there): the object by name or path.
    void CancelPath(std::string path);
    void EnableGodMode();
    void ToggleSettings();
    void BackToMainMenu();
    void LoadScene(std::string sceneName);
    /// A story at level 11 with the three firearms unlocked; refused, before anything is
    /// reset, when that level's scene does not exist.
    void StartAtLevel10();

  private:
    Routine WaitForSaveRecord();
    void ShowProgress();
    /// Shows the alert with `message`; its Continue runs `confirmed`, its Cancel hides it.
    /// Earlier alerts' actions are replaced.
    void ShowAlert(std::string message, void (StoryLobbyController::*confirmed)());
    /// Zero under the world's progress, bench and tutorial keys.
    void ResetProgressKeys(const std::string& world);
    std::string FirstLevel() const;
};

}  // namespace sb
