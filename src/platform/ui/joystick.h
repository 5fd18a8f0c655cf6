#pragma once

#include <optional>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/weak.h"
#include "platform/scene/field_codec.h"
#include "platform/ui/key.h"
#include "platform/ui/pointer_handler.h"

namespace sb {

class UiRect;

/// Which axes a joystick reports; the other one reads 0.
enum class AxisOptions { Both = 0, Horizontal, Vertical };

/// An on-screen stick. A pointer pressed inside its rectangle grabs it and drags the knob; the
/// offset from the rectangle's centre, as a fraction of half its size, is the input (at most 1
/// long). Each joystick belongs to the one pointer that grabbed it until that pointer is
/// released, so two fingers work two joysticks at once. Without a pointer, input comes from
/// code (SetInput, for tests and the autoplay bot), else from its four keys, else from a
/// gamepad stick, in that order.
///
/// The input is then limited to the chosen axes and zeroed inside the dead zone. Horizontal
/// and Vertical read it, -1 to 1 and 0 when untouched; with snapping an axis reads -1, 0 or 1,
/// 0 while the input points within 22.5 degrees of the other axis, so that two snapped axes
/// give eight directions.
class Joystick : public Component, public PointerHandler {
  public:
    /// How far the knob travels, as a fraction of half the rectangle.
    float handleRange = 1.0f;
    /// Inputs at most this long (0 to 1) read as untouched.
    float deadZone = 0.0f;
    AxisOptions axisOptions = AxisOptions::Both;
    bool snapX = false;
    bool snapY = false;
    /// The knob's rectangle; the joystick moves it with the input.
    Weak<UiRect> handle;
    Key upKey = Key::None;
    Key downKey = Key::None;
    Key leftKey = Key::None;
    Key rightKey = Key::None;
    GamepadStick gamepadStick = GamepadStick::None;
    /// Degrees per second at which held keys turn the input toward their direction; 0 points
    /// it there at once (eight directions). Above 0 the keys aim smoothly: a newly pressed key
    /// turns the input toward the keys' direction, a turn of more than 90 degrees is made at
    /// once, and letting go of one of two keys keeps the input where it has turned to when that
    /// lies within 40 degrees of the keys still held, so any direction can be held.
    float keyTurnSpeed = 0.0f;

    float Horizontal() const;
    float Vertical() const;
    Vector2 Direction() const { return {Horizontal(), Vertical()}; }
    /// Either axis reads at least `least` away from 0.
    bool IsDeflected(float least) const;
    /// The input after axes and dead zone, before snapping (what the knob shows).
    Vector2 Input() const { return input_; }
    /// The knob's offset from the rectangle's centre, in canvas units.
    Vector2 HandleOffset() const;
    /// A pointer holds the joystick.
    bool IsPressed() const { return owner_.has_value(); }
    std::optional<int> OwnerPointer() const { return owner_; }

    /// Input from code, held until changed; zero gives the joystick back to keys and pads.
    void SetInput(Vector2 raw);
    /// The held keys' direction, fed every frame (turned toward over time per keyTurnSpeed).
    void SetKeyInput(Vector2 raw);
    void SetGamepadInput(Vector2 raw);
    /// Lets go of the pointer and the input from code.
    void Release();

    /// Checks the scene's values: a dead zone outside 0 to 1 or a negative range is replaced,
    /// with a warning.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;

  private:
    float Snapped(float value, bool horizontalAxis) const;
    Vector2 KeyGoal(Vector2 held) const;
    void FollowPointer(Vector2 position);
    void Refresh();
    void MoveHandle();
    Vector2 Radius() const;

    std::optional<int> owner_;
    Vector2 pointerInput_;
    Vector2 codeInput_;
    Vector2 keyInput_;
    /// The held keys' direction last frame, and the direction the key input turns toward.
    Vector2 keysHeld_;
    Vector2 keyGoal_;
    Vector2 gamepadInput_;
    Vector2 input_;
    Weak<UiRect> homeOf_;
    Vector2 handleHome_;
};

template <>
struct EnumNames<AxisOptions> {
    static std::span<const EnumName> Values();
};

}  // namespace sb
