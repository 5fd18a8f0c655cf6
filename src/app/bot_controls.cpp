/*
 * Passes the bot's stick directions and taps to the engine's input system; the sticks are held
 * weakly, so moving or aiming without a live joystick does nothing.
 */
#include "app/bot_controls.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/input/input_system.h"
#include "platform/ui/joystick.h"

namespace sb {

namespace {

constexpr double kRestAfterPressSeconds = 0.35;

}  // namespace

void BotControls::Hold(Joystick* move, Joystick* aim) {
    move_ = Weak<Joystick>(move);
    aim_ = Weak<Joystick>(aim);
}

void BotControls::Move(Vector2 direction) {
    Set(move_, direction);
}

void BotControls::Aim(Vector2 direction) {
    Set(aim_, direction);
}

void BotControls::LetGo() {
    Move({});
    Aim({});
}

void BotControls::Set(const Weak<Joystick>& stick, Vector2 direction) {
    if (Joystick* joystick = stick.Get()) Input().SetJoystick(*joystick, direction);
}

InputSystem& BotControls::Input() {
    // Kept after the first lookup and never refreshed, so the service must outlive its use here.
    if (!input_) input_ = &engine_.Service<InputSystem>();
    return *input_;
}

bool BotControls::Press(SceneObject* button) {
    // Real time, so that taps go on while a pause holds game time still.
    const double now = engine_.Time().unscaledTime;
    // One rest covers all buttons: a tap at 10.0 s refuses any other at 10.2 and allows one at
    // 10.4. A refused tap does not extend the rest, so callers can keep asking.
    if (!button || now < restUntil_) return false;
    Input().PressButton(*button);
    restUntil_ = now + kRestAfterPressSeconds;
    return true;
}

}  // namespace sb
