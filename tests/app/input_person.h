#pragma once

#include <SDL.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/math.h"

namespace sb {

class Joystick;
class Selectable;
class SceneObject;

namespace testing {

/// The kinds of input a player may bring to the window.
enum class InputKind { Touch, Mouse, Keyboard, Gamepad };

std::string NameOf(InputKind kind);

/// A player with one kind of input, working the game through SDL's event queue (the window
/// back end must be open): taps and clicks land on a control's centre, the keyboard and the
/// gamepad use the control's own key or pad button when it has one and otherwise move the
/// focus to it (Tab or the arrows, the d-pad) and press it (Return, A), as a person following
/// the focus ring would.
class InputPerson {
  public:
    InputPerson(Engine& engine, InputKind kind);
    ~InputPerson();
    InputPerson(const InputPerson&) = delete;
    InputPerson& operator=(const InputPerson&) = delete;

    InputKind Kind() const { return kind_; }

    /// Works the control on `object` (a button, toggle or tab) once; false, with a reason in
    /// `why`, when the person could not reach it.
    bool Press(SceneObject& object, std::string* why);
    /// Pushes the joystick to `direction` (unit length) and keeps it there until Let Go.
    void Hold(Joystick& joystick, Vector2 direction);
    void LetGo();
    /// The pause control: Escape, the pad's Start (or `padButton`), a tap on the pause button.
    void Pause(SceneObject& pauseButton,
               SDL_GameControllerButton padButton = SDL_CONTROLLER_BUTTON_START);
    /// The interact control: the F key, the pad's B, a tap on the interact button.
    void Interact(SceneObject& interactButton);
    /// The way back out of whatever is on top: Escape, the pad's B (or `padButton`); a
    /// keyboard or pad only.
    void Back(SDL_GameControllerButton padButton = SDL_CONTROLLER_BUTTON_B);

    void Step(int frames = 1);

  private:
    /// The key, the pad button, or a tap on the button, by the person's kind.
    void UseControl(SceneObject& button, SDL_Keycode key, SDL_GameControllerButton pad);
    void Tap(Vector2 canvasPoint);
    void PointerTo(Vector2 canvasPoint, bool down, bool up);
    void TapKey(SDL_Keycode key);
    void KeyDownUp(SDL_Keycode key, bool down);
    void TapPadButton(SDL_GameControllerButton button);
    bool UseShortcut(SceneObject& object);
    bool FocusOn(const Selectable& target, std::string* why);
    void SetAxes(Vector2 left, Vector2 right);
    void Send(SDL_Event event);

    Engine& engine_;
    InputKind kind_;
    int pad_ = -1;
    SDL_Joystick* padJoystick_ = nullptr;
    SDL_FingerID finger_ = 0;
    bool holding_ = false;
    Vector2 holdCentre_;
    SDL_Keycode heldKeys_[2] = {SDLK_UNKNOWN, SDLK_UNKNOWN};
};

}  // namespace testing
}  // namespace sb
