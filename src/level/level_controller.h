#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/weak.h"
#include "platform/scene/object_template.h"

namespace sb {

class Animator;
class LevelLoader;
class PlayerController;
class SceneObject;
class Text;
class Transform;
class Tutorial;

/// The hub of one level scene, on the object tagged and named "LevelController": picks the
/// difficulty group that fights, counts the living enemies, declares the win and the loss,
/// shows short on-screen messages, hides the in-level controls for cutscenes and asks the
/// first level's player about the tutorial prompts.
class LevelController : public Component {
  public:
    /// The tutorial question panel; its direct children are "Message" (a text), "Continue" and
    /// "Cancel" (buttons with a text somewhere inside).
    SceneObject* alertBox = nullptr;
    /// The level's scene loader; doorways reach it through this field.
    sb::LevelLoader* LevelLoader = nullptr;
    /// False: the level start never enables a difficulty group.
    bool spawnEnemies = true;
    /// Fires when the level is won for the first time (never on level 1).
    Event<> levelCompletedEvent;
    /// Fires on every win.
    Event<> levelOverEvent;
    Text* remainingEnemyText = nullptr;
    SceneObject* levelFailedScreen = nullptr;
    SceneObject* levelCompleteScreen = nullptr;
    /// The in-level controls and displays, hidden during cutscenes, dialogue and after a loss.
    SceneObject* otherUI = nullptr;
    /// Kept for the scene's wiring.
    SceneObject* joysticks = nullptr;
    /// One on-screen message; a text sits on its root object.
    TemplateRef messageTemplate;
    /// The layout under which message copies are created.
    Transform* messagegrid = nullptr;
    /// The fight is running: enemies act and trigger zones fire only while it is true.
    bool levelStarted = false;
    /// The four difficulty groups (0 to 3); each is a parent of enemies, and may be unset.
    SceneObject* enemiesEasy = nullptr;
    SceneObject* enemiesMedium = nullptr;
    SceneObject* enemiesHard = nullptr;
    SceneObject* enemiesVeryhard = nullptr;
    /// Receives "levelComplete" on a first win.
    Animator* levelcompleteAnimator = nullptr;
    /// The level never counts as cleared before.
    bool alwaysSpawn = false;
    /// The level's number within its world, from the scene name (0 when there is none).
    int lvl = 0;
    /// The world's name, from the scene name.
    std::string world;
    /// The world's progress is past this level (and it does not always spawn).
    bool hasBeenCompletedBefore = false;

    void Awake() override;

    /// Shows `message` for 3.25 seconds under the message grid.
    void PublishMessage(std::string message);
    /// Counts one more living enemy (no check for duplicates).
    void AddEnemy(SceneObject& newEnemy);
    /// Stops counting `enemy`; the count is refreshed (and the win checked) either way.
    void EnemyKilled(SceneObject& enemy);
    /// The level start, once the player has been restored from the save; then saves.
    void PlayerReady();
    /// The failed screen: the controls hide, the player locks and the fight stops.
    void Lose();
    /// Sets the world's progress to the saved checkpoint's level and loads that level.
    void RestartFromCheckpoint();
    void ReturnToLobby();
    /// Loads this level again by its own name.
    void Restart();
    /// Locks the player and shows the tutorial question with `message`.
    void ShowTutorialAlert(std::string message);
    /// Asks about the tutorial in the first world's first level only.
    void AskAboutTutorial();
    void ShowReloadTutorial();
    void ShowSwitchWeaponTutorial();
    void ShowShootingTutorial();
    void ShowUpgradeBenchTutorial();
    void ShowEnemyTutorial();
    void HideOtherUI();
    void ShowOtherUI();

    /// The level has been won or lost: a cutscene or dialogue that ends now does not start the
    /// fight again (zones would fire and groups come after the win).
    bool IsOver() const { return over; }
    /// The level has been lost: the failed screen holds the player.
    bool IsLost() const { return lost; }

    /// The enemies still alive; none before the level start has counted them.
    std::optional<size_t> LivingEnemies() const {
        return totalEnemies ? std::optional<size_t>(totalEnemies->size()) : std::nullopt;
    }

    /// The tutorial on this object, for the weapon loadout's hints; may be null.
    Tutorial* GetTutorial() const { return tutorial; }

  private:
    void DisableEnemies();
    void EnableEnemiesBasedOnDiff(int dfficulty);
    void InitLevel();
    void UpdateEnemyCount();
    void Win();
    void SetPlayerLocked(bool locked);

    Tutorial* tutorial = nullptr;
    /// The living enemies; empty (no list) before the level start.
    std::optional<std::vector<Weak<SceneObject>>> totalEnemies;
    Weak<PlayerController> playerController;
    bool over = false;
    bool lost = false;
};

}  // namespace sb
