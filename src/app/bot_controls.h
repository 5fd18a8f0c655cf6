#pragma once

#include "platform/core/math.h"
#include "platform/core/weak.h"

namespace sb {

class Engine;
class InputSystem;
class Joystick;
class SceneObject;

/// The autoplay bot's hands: the level's two joysticks and the buttons it taps, fed to the
/// input model as a person's touches would be. After a tap the hands rest a moment, so that
/// one tap is never read as two.
class BotControls {
  public:
    explicit BotControls(Engine& engine) : engine_(engine) {}

    /// The joysticks of the level being played; null where there are none.
    void Hold(Joystick* move, Joystick* aim);
    void Move(Vector2 direction);
    void Aim(Vector2 direction);
    /// Both joysticks back to the middle.
    void LetGo();
    /// Taps the button unless a tap was made a moment ago; true when it was tapped.
    bool Press(SceneObject* button);

  private:
    void Set(const Weak<Joystick>& stick, Vector2 direction);
    /// The engine's input model, looked up on first use.
    InputSystem& Input();

    Engine& engine_;
    InputSystem* input_ = nullptr;
    Weak<Joystick> move_;
    Weak<Joystick> aim_;
    /// Real time before which no tap is made.
    double restUntil_ = 0.0;
};

}  // namespace sb
