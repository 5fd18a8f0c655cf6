#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/weak.h"

namespace sb {

class Joystick;

/// Aims with the mouse on a desktop. While the mouse is the device last used, the shooting
/// joystick is held toward the pointer, as a thumb would hold it: all the way (firing) while
/// the left button is down on the game's view rather than on a control, and only a little
/// (turning the player, not firing) otherwise. Held aiming keys, a gamepad stick or a finger
/// take the joystick back; moving or clicking the mouse gives it to the mouse again.
class MouseAim : public Component {
  public:
    /// The joystick fed; when unset, the player controller's shootingJoystick on this object.
    Weak<Joystick> shootingJoystick;
    /// How far the joystick is held while the button is up: past the player's turning
    /// threshold (0.1 on an axis), short of firing (0.2 on an axis).
    float aimOnlyDeflection = 0.18f;

    void Start() override;
    void Update() override;

    /// The mouse holds the joystick.
    bool IsAiming() const { return engaged_; }

  private:
    bool OtherDeviceAims(const Joystick& stick) const;
    void LetGo(Joystick& stick);
    Vector2 PointerInWorld(Vector2 canvasPoint, const Joystick& stick) const;

    bool engaged_ = false;
    bool mouseSeen_ = false;
    Vector2 lastPosition_;
    bool lastDown_ = false;
};

}  // namespace sb
