#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"
#include "platform/core/weak.h"

namespace sb {

class Button;
class Graphic;
class Joystick;
class LevelController;
class PlayerController;
class SceneObject;

/// The tutorial prompts of the first level: each darkens the screen, draws one control in gold,
/// dims the others, freezes the enemies (and for four of them the player), shows a line of text
/// and waits for the player to use the highlighted control; ResetAllButtons ends any prompt.
/// Which prompts appear and when is up to the callers (the tutorial question, the weapon
/// loadout, the level's trigger zones); the tutorial keeps no record of its own.
class Tutorial : public Component {
  public:
    /// The gold of the highlighted control.
    static constexpr Color kHighlight{198 / 255.0f, 160 / 255.0f, 36 / 255.0f, 1.0f};
    /// Alpha of a dimmed control.
    static constexpr float kDimmedAlpha = 0.2f;
    /// Seconds before the movement and any-input waits first look at the joysticks.
    static constexpr float kInputPause = 2.0f;

    /// Carries the darkening overlay (an image widget, enabled during a prompt).
    SceneObject* fadeBackground = nullptr;
    /// The reload and switch-weapon buttons: each an image widget and a button.
    SceneObject* reload = nullptr;
    SceneObject* switchWeapons = nullptr;
    /// The joysticks: an image widget, a first child with an image widget, a virtual joystick.
    SceneObject* movementJoy = nullptr;
    SceneObject* shootJoy = nullptr;
    /// The text beside the reload button; dimmed during every prompt.
    SceneObject* reloadText = nullptr;
    /// The prompt line; shown only during a prompt.
    SceneObject* tutorialText = nullptr;

    void Start() override;

    void ResetAllButtons();
    void HighlightReloadButton();
    void HighlightSwitchButton();
    void HighlightMovementJoystick();
    void HighlightShootingJoystick();
    void HighlightUpgradeBench();
    void HighlightEnemyJoystick();

    /// A prompt is showing, for the autoplay bot.
    bool IsPrompting() const { return prompting; }

  private:
    /// What a prompt does to one control.
    enum class Look { Highlight, Dim, Opaque };
    enum class Ending { ReloadClick, SwitchClick, Movement, Shooting, AnyInput };
    struct Prompt {
        bool locksPlayer;
        Look reload;
        /// The reload button's interactable flag; unset leaves it as it is.
        std::optional<bool> reloadInteractable;
        Look switchWeapons;
        bool switchInteractable;
        Look movement;
        Look shooting;
        Ending ends;
        const char* line;
    };
    static const Prompt kReloadPrompt;
    static const Prompt kSwitchPrompt;
    static const Prompt kMovementPrompt;
    static const Prompt kShootingPrompt;
    static const Prompt kBenchPrompt;
    static const Prompt kEnemyPrompt;

    void Show(const Prompt& prompt);
    void TreatButton(SceneObject* control, Look look, std::optional<bool> interactable,
                     bool endsOnClick, std::vector<ListenerId>& clickListeners);
    void TreatJoystick(SceneObject* joystick, Look look);
    static void Treat(Graphic* graphic, Look look);
    static void Paint(SceneObject* object, Color color);
    static void PaintJoystick(SceneObject* joystick, Color color);
    static void RemoveClickListeners(SceneObject* control, std::vector<ListenerId>& ids);
    static bool Centred(const Joystick* joystick);
    Routine CheckForMovementInput();
    Routine CheckForShootingInput();
    Routine CheckForAnyInput();

    Weak<LevelController> levelController;
    Weak<PlayerController> playerController;
    std::vector<ListenerId> reloadListeners;
    std::vector<ListenerId> switchListeners;
    bool prompting = false;
};

}  // namespace sb
