/*
 * Runs the tutorial prompts from a table: constant rows say how the controls look, whether the
 * player is locked, which text appears and what ends the prompt. The Highlight methods pass their
 * row to Show, which applies it and arranges the ending, either a click listener on a button or a
 * routine that polls the joysticks. Both kinds of ending lead to ResetAllButtons, which also runs
 * at start to put the controls in a known state. Show and the reset are a pair: whatever a new
 * prompt changes has to be put back there.
 */
#include "level/tutorial.h"

#include "level/level_controller.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/scene/type_builder.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "platform/ui/text.h"
#include "player/player_controller.h"
#include "state/game_names.h"

namespace sb {

SB_REGISTER_COMPONENT(Tutorial) {
    type.Field(SB_FIELD(fadeBackground))
        .Field(SB_FIELD(reload))
        .Field(SB_FIELD(switchWeapons))
        .Field(SB_FIELD(movementJoy))
        .Field(SB_FIELD(shootJoy))
        .Field(SB_FIELD(reloadText))
        .Field(SB_FIELD(tutorialText))
        .Operation("ResetAllButtons", &Tutorial::ResetAllButtons)
        .Operation("HighlightReloadButton", &Tutorial::HighlightReloadButton)
        .Operation("HighlightSwitchButton", &Tutorial::HighlightSwitchButton)
        .Operation("HighlightMovementJoystick", &Tutorial::HighlightMovementJoystick)
        .Operation("HighlightShootingJoystick", &Tutorial::HighlightShootingJoystick)
        .Operation("HighlightUpgradeBench", &Tutorial::HighlightUpgradeBench)
        .Operation("HighlightEnemyJoystick", &Tutorial::HighlightEnemyJoystick);
}

// clang-format off
const Tutorial::Prompt Tutorial::kReloadPrompt{
    false, Look::Highlight, std::nullopt, Look::Dim, false, Look::Dim, Look::Dim, Ending::ReloadClick,
    "Click the highlighted button to reload your weapon."};
// The values follow the order of Prompt's members, so a member added there needs a value at the
// same place in these rows. The reload button is made non-interactable here, so a click on it
// cannot stand in for the awaited switch.
const Tutorial::Prompt Tutorial::kSwitchPrompt{
    false, Look::Dim, false, Look::Highlight, true, Look::Dim, Look::Dim, Ending::SwitchClick,
    "Click the highlighted button to switch your weapon."};
// The player is locked even though the movement joystick is to be used: the ending reads the
// joystick itself, not the character's motion, so it still sees the push.
const Tutorial::Prompt Tutorial::kMovementPrompt{
    true, Look::Dim, false, Look::Dim, false, Look::Highlight, Look::Dim, Ending::Movement,
    "Use the highlighted joystick to move your character around."};
const Tutorial::Prompt Tutorial::kShootingPrompt{
    true, Look::Dim, false, Look::Dim, false, Look::Dim, Look::Highlight, Ending::Shooting,
    "Use the highlighted joystick to shoot/attack in the direction that the joystick is "
    "pointing."};
// Opaque leaves the movement joystick at full alpha without painting it gold: moving it ends this
// prompt, but it is not marked as the control being taught.
const Tutorial::Prompt Tutorial::kBenchPrompt{
    true, Look::Dim, false, Look::Dim, false, Look::Opaque, Look::Dim, Ending::Movement,
    "Right above you is an upgrade bench. You will see these randomly throughout the lab. Once "
    "you clear the room you will be able to interact with it. To interact get close to the "
    "bench and click the button that pops up. This also serves as a checkpoint if you die you "
    "will respawn here."};
// Dims both joysticks and disables both buttons. A push on either joystick ends the prompt, and
// the reset then makes the buttons usable again.
const Tutorial::Prompt Tutorial::kEnemyPrompt{
    true, Look::Dim, false, Look::Dim, false, Look::Dim, Look::Dim, Ending::AnyInput,
    "Looks like the virus has mutated and is eating everything. Try switching to your knife and "
    "taking them out before it eats you."};
// clang-format on

void Tutorial::Start() {
    // Both lookups come before the reset, which writes to the level and the player through these
    // weak references.
    levelController.Reset(FindComponentWithTag<LevelController>(names::kLevelControllerTag));
    playerController.Reset(FindComponentWithTag<PlayerController>(names::kPlayerTag));
    ResetAllButtons();
}

void Tutorial::HighlightReloadButton() {
    Show(kReloadPrompt);
}
void Tutorial::HighlightSwitchButton() {
    Show(kSwitchPrompt);
}
void Tutorial::HighlightMovementJoystick() {
    Show(kMovementPrompt);
}
void Tutorial::HighlightShootingJoystick() {
    Show(kShootingPrompt);
}
void Tutorial::HighlightUpgradeBench() {
    Show(kBenchPrompt);
}
void Tutorial::HighlightEnemyJoystick() {
    Show(kEnemyPrompt);
}

// Applies a row in full before arranging its ending. The control pointers and the widgets on them
// are optional, so a scene lacking one still gets the rest of the prompt.
void Tutorial::Show(const Prompt& prompt) {
    prompting = true;
    if (LevelController* level = levelController.Get()) level->levelStarted = false;
    if (prompt.locksPlayer) {
        if (PlayerController* player = playerController.Get()) player->playerLocked = true;
    }
    if (fadeBackground) {
        if (auto* overlay = fadeBackground->GetComponent<Image>()) overlay->SetEnabled(true);
    }
    TreatButton(reload, prompt.reload, prompt.reloadInteractable,
                prompt.ends == Ending::ReloadClick, reloadListeners);
    TreatButton(switchWeapons, prompt.switchWeapons, prompt.switchInteractable,
                prompt.ends == Ending::SwitchClick, switchListeners);
    TreatJoystick(movementJoy, prompt.movement);
    TreatJoystick(shootJoy, prompt.shooting);
    if (reloadText) Treat(reloadText->GetComponent<Graphic>(), Look::Dim);
    if (tutorialText) {
        tutorialText->SetActive(true);
        if (auto* text = tutorialText->GetComponent<Text>()) text->SetText(prompt.line);
    }
    // The click endings need no routine: TreatButton has already connected the button's click to
    // ResetAllButtons.
    switch (prompt.ends) {
        case Ending::Movement:
            StartRoutine(CheckForMovementInput());
            break;
        case Ending::Shooting:
            StartRoutine(CheckForShootingInput());
            break;
        case Ending::AnyInput:
            StartRoutine(CheckForAnyInput());
            break;
        case Ending::ReloadClick:
        case Ending::SwitchClick:
            break;
    }
}

// The look needs just the image, so it is applied even to a control without a button. An unset
// interactable flag differs from false: it leaves the button's present state alone.
void Tutorial::TreatButton(SceneObject* control, Look look, std::optional<bool> interactable,
                           bool endsOnClick, std::vector<ListenerId>& clickListeners) {
    if (!control) return;
    Treat(control->GetComponent<Image>(), look);
    Button* button = control->GetComponent<Button>();
    if (!button) return;
    if (endsOnClick) {
        // The id is kept so that the reset can detach the listener. Left attached, an ordinary
        // click on the button later in play would run ResetAllButtons again. Showing the same
        // prompt twice adds two ids, and both are removed together.
        clickListeners.push_back(Listen(button->onClick, &Tutorial::ResetAllButtons));
    }
    if (interactable) button->SetInteractable(*interactable);
}

// A joystick is drawn in two parts, its own image and that of its first child, and both get the
// same look. The child's place in the hierarchy therefore matters.
void Tutorial::TreatJoystick(SceneObject* joystick, Look look) {
    if (!joystick) return;
    Treat(joystick->GetComponent<Image>(), look);
    const auto& children = joystick->GetTransform().Children();
    if (!children.empty()) Treat(children.front()->GetObject().GetComponent<Image>(), look);
}

// Highlight replaces the whole colour, while Dim and Opaque change the alpha alone and keep the
// hue.
void Tutorial::Treat(Graphic* graphic, Look look) {
    if (!graphic) return;
    switch (look) {
        case Look::Highlight:
            graphic->SetColor(kHighlight);
            break;
        case Look::Dim:
            graphic->SetAlpha(kDimmedAlpha);
            break;
        case Look::Opaque:
            graphic->SetAlpha(1.0f);
            break;
    }
}

// Can be called at any time, even with no prompt showing. In a click prompt it runs from the
// button's own click event and removes the listener that called it.
void Tutorial::ResetAllButtons() {
    prompting = false;
    // A level already won stays over: no fight to hand back (zones would fire after the win).
    if (LevelController* level = levelController.Get(); level && !level->IsOver())
        level->levelStarted = true;
    // Unlocks without asking whether the ended prompt had locked the player, so the reload and
    // switch prompts pass through here too.
    if (PlayerController* player = playerController.Get()) player->playerLocked = false;
    if (tutorialText) tutorialText->SetActive(false);
    if (fadeBackground) {
        if (auto* overlay = fadeBackground->GetComponent<Image>()) overlay->SetEnabled(false);
    }
    // White is written as the normal colour, not one remembered from before the prompt, so a
    // control with a tint of its own would come out white.
    for (SceneObject* button : {reload, switchWeapons}) {
        Paint(button, Color::White());
        if (Button* control = button ? button->GetComponent<Button>() : nullptr)
            control->SetInteractable(true);
    }
    PaintJoystick(movementJoy, Color::White());
    PaintJoystick(shootJoy, Color::White());
    if (reloadText) {
        if (auto* text = reloadText->GetComponent<Graphic>()) text->SetColor(Color::White());
    }
    RemoveClickListeners(reload, reloadListeners);
    RemoveClickListeners(switchWeapons, switchListeners);
}

void Tutorial::Paint(SceneObject* object, Color color) {
    if (!object) return;
    if (auto* image = object->GetComponent<Image>()) image->SetColor(color);
}

void Tutorial::PaintJoystick(SceneObject* joystick, Color color) {
    if (!joystick) return;
    Paint(joystick, color);
    const auto& children = joystick->GetTransform().Children();
    if (!children.empty()) Paint(&children.front()->GetObject(), color);
}

// The ids are dropped even when the button is gone, since they mean nothing without its event.
void Tutorial::RemoveClickListeners(SceneObject* control, std::vector<ListenerId>& ids) {
    Button* button = control ? control->GetComponent<Button>() : nullptr;
    if (button) {
        for (ListenerId id : ids) button->onClick.RemoveListener(id);
    }
    ids.clear();
}

// A missing joystick counts as centred, so it cannot end a prompt by itself, and in the any-input
// wait the other joystick decides. The comparison with zero is exact: the slightest deflection on
// either axis counts as use.
bool Tutorial::Centred(const Joystick* joystick) {
    return !joystick || (joystick->Vertical() == 0.0f && joystick->Horizontal() == 0.0f);
}

// The pause keeps a stick that is already being pushed from closing the prompt before it can be
// read. With the two-second pause, a push from 0.5 to 1.5 seconds goes unnoticed, while one still
// held at 2 seconds ends the prompt at the first look.
Routine Tutorial::CheckForMovementInput() {
    co_await Wait::Seconds(kInputPause);
    const Joystick* movement = movementJoy ? movementJoy->GetComponent<Joystick>() : nullptr;
    while (Centred(movement)) co_await Wait::EndOfFrame();
    ResetAllButtons();
}

// Has no pause, unlike the other two waits: a stick already held when the prompt appears ends it
// at the first look.
Routine Tutorial::CheckForShootingInput() {
    const Joystick* shooting = shootJoy ? shootJoy->GetComponent<Joystick>() : nullptr;
    while (Centred(shooting)) co_await Wait::EndOfFrame();
    ResetAllButtons();
}

// Waits while both sticks are centred, so a push on one of them is enough.
Routine Tutorial::CheckForAnyInput() {
    co_await Wait::Seconds(kInputPause);
    const Joystick* shooting = shootJoy ? shootJoy->GetComponent<Joystick>() : nullptr;
    const Joystick* movement = movementJoy ? movementJoy->GetComponent<Joystick>() : nullptr;
    while (Centred(shooting) && Centred(movement)) co_await Wait::EndOfFrame();
    ResetAllButtons();
}

}  // namespace sb
