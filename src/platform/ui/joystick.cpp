#include "platform/ui/joystick.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/service_membership.h"
#include "platform/scene/type_builder.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

namespace sb {

SB_REGISTER_COMPONENT(Joystick) {
    type.Field(SB_FIELD(handleRange))
        .Field(SB_FIELD(deadZone))
        .Field(SB_FIELD(axisOptions))
        .Field(SB_FIELD(snapX))
        .Field(SB_FIELD(snapY))
        .Field(SB_FIELD(handle))
        .Field(SB_FIELD(upKey))
        .Field(SB_FIELD(downKey))
        .Field(SB_FIELD(leftKey))
        .Field(SB_FIELD(rightKey))
        .Field(SB_FIELD(gamepadStick))
        .Field(SB_FIELD(keyTurnSpeed))
        .Operation("Release", &Joystick::Release);
}

std::span<const EnumName> EnumNames<AxisOptions>::Values() {
    static constexpr std::array<EnumName, 3> names{
        {{"Both", 0}, {"Horizontal", 1}, {"Vertical", 2}}};
    return names;
}

namespace {

// tan(22.5 degrees): the half-width of the wedge around an axis that snaps onto it.
constexpr float kSnapWedge = 0.41421356f;

bool IsZero(Vector2 v) {
    return v.x == 0.0f && v.y == 0.0f;
}

bool SameBits(Vector2 a, Vector2 b) {
    return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
           std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y);
}

float Sign(float v) {
    return v > 0.0f ? 1.0f : -1.0f;
}

/// Degrees from `a` round to `b` (0 to 180); both non-zero.
float DegreesBetween(Vector2 a, Vector2 b) {
    const float cosine = Vector2::Dot(a, b) / (a.Magnitude() * b.Magnitude());
    return std::acos(std::clamp(cosine, -1.0f, 1.0f)) * kRadiansToDegrees;
}

/// `from` turned toward `to` by at most `degrees`, with the length of `to`.
Vector2 TurnedToward(Vector2 from, Vector2 to, float degrees) {
    const float between = DegreesBetween(from, to);
    if (between <= degrees) return to;
    const float cross = from.x * to.y - from.y * to.x;
    return Rotate(from.Normalized(), cross >= 0.0f ? degrees : -degrees) * to.Magnitude();
}

/// Every axis of `now` is off or pushed the way it was: keys were only let go.
bool OnlyLetGo(Vector2 before, Vector2 now) {
    const auto kept = [](float b, float n) {
        return n == 0.0f || (b != 0.0f && Sign(b) == Sign(n));
    };
    return kept(before.x, now.x) && kept(before.y, now.y);
}

// Letting go of a key keeps the input where it has turned to within this of the keys still held.
constexpr float kKeepAimDegrees = 40.0f;
// Turns wider than this are a change of mind, made at once.
constexpr float kSnapTurnDegrees = 90.0f;

}  // namespace

float Joystick::Horizontal() const {
    return snapX ? Snapped(input_.x, true) : input_.x;
}

float Joystick::Vertical() const {
    return snapY ? Snapped(input_.y, false) : input_.y;
}

bool Joystick::IsDeflected(float least) const {
    return std::abs(Horizontal()) >= least || std::abs(Vertical()) >= least;
}

float Joystick::Snapped(float value, bool horizontalAxis) const {
    if (value == 0.0f) return 0.0f;
    if (axisOptions == AxisOptions::Both) {
        const float other = horizontalAxis ? input_.y : input_.x;
        if (std::fabs(value) < std::fabs(other) * kSnapWedge) return 0.0f;
    }
    return Sign(value);
}

Vector2 Joystick::Radius() const {
    return UiRect::AreaOf(GetObject()).Size() * 0.5f;
}

Vector2 Joystick::HandleOffset() const {
    const Vector2 radius = Radius();
    return {input_.x * radius.x * handleRange, input_.y * radius.y * handleRange};
}

void Joystick::SetInput(Vector2 raw) {
    // Code holds a stick by sending its value every frame or look; the same value again
    // changes nothing (bit for bit, so that a -0 still reaches the input as it did).
    if (SameBits(raw, codeInput_)) return;
    codeInput_ = raw;
    Refresh();
}

void Joystick::SetKeyInput(Vector2 raw) {
    Vector2 next = raw;
    if (keyTurnSpeed > 0.0f && !IsZero(raw) && !IsZero(keyInput_)) {
        if (raw != keysHeld_) keyGoal_ = KeyGoal(raw);
        const float turn = keyTurnSpeed * GetEngine().Time().unscaledDeltaTime;
        next = DegreesBetween(keyInput_, keyGoal_) > kSnapTurnDegrees
                   ? keyGoal_
                   : TurnedToward(keyInput_, keyGoal_, turn);
    } else {
        keyGoal_ = raw;
    }
    keysHeld_ = raw;
    if (next == keyInput_) return;
    keyInput_ = next;
    Refresh();
}

Vector2 Joystick::KeyGoal(Vector2 held) const {
    const bool keepWhereItIs = OnlyLetGo(keysHeld_, held) && !IsZero(keysHeld_) &&
                               DegreesBetween(keyInput_, held) < kKeepAimDegrees;
    return keepWhereItIs ? keyInput_.Normalized() * held.Magnitude() : held;
}

void Joystick::SetGamepadInput(Vector2 raw) {
    if (raw == gamepadInput_) return;
    gamepadInput_ = raw;
    Refresh();
}

void Joystick::Release() {
    owner_.reset();
    pointerInput_ = {};
    codeInput_ = {};
    Refresh();
}

void Joystick::Refresh() {
    Vector2 raw = owner_                ? pointerInput_
                  : !IsZero(codeInput_) ? codeInput_
                  : !IsZero(keyInput_)  ? keyInput_
                                        : gamepadInput_;
    if (!std::isfinite(raw.x) || !std::isfinite(raw.y)) raw = {};
    if (axisOptions == AxisOptions::Horizontal) raw.y = 0.0f;
    if (axisOptions == AxisOptions::Vertical) raw.x = 0.0f;
    const float length = raw.Magnitude();
    if (length <= deadZone || length == 0.0f) {
        raw = {};
    } else if (length > 1.0f) {
        raw = raw / length;
    }
    input_ = raw;
    MoveHandle();
}

void Joystick::MoveHandle() {
    UiRect* knob = handle.Get();
    if (!knob) return;
    // A knob seen for the first time is at rest: where it stands is its home.
    if (homeOf_.Get() != knob) {
        homeOf_.Reset(knob);
        handleHome_ = knob->anchoredPosition;
    }
    knob->anchoredPosition = handleHome_ + HandleOffset();
}

void Joystick::FollowPointer(Vector2 position) {
    const Vector2 radius = Radius();
    const Vector2 offset = position - UiRect::AreaOf(GetObject()).Center();
    pointerInput_ = {radius.x > 0.0f ? offset.x / radius.x : 0.0f,
                     radius.y > 0.0f ? offset.y / radius.y : 0.0f};
    Refresh();
}

void Joystick::Awake() {
    const std::string where = "joystick '" + GetObject().name + "': ";
    if (!(deadZone >= 0.0f && deadZone < 1.0f)) {
        Log::Warning(where + "deadZone " + std::to_string(deadZone) +
                     " is outside 0 to 1; using 0");
        deadZone = 0.0f;
    }
    if (!(handleRange >= 0.0f)) {
        Log::Warning(where + "handleRange " + std::to_string(handleRange) +
                     " is negative; using 1");
        handleRange = 1.0f;
    }
}

void Joystick::OnEnable() {
    JoinService<UiSystem>(*this);
}

void Joystick::OnDisable() {
    // A hidden stick reads untouched: a finger on it is let go, and keys or a pad held
    // meanwhile only count again once it is shown (the input system feeds live sticks only).
    owner_.reset();
    pointerInput_ = codeInput_ = keyInput_ = keysHeld_ = keyGoal_ = gamepadInput_ = {};
    Refresh();
    LeaveService<UiSystem>(*this);
}

void Joystick::OnPointerDown(const PointerEvent& event) {
    if (owner_) return;
    owner_ = event.pointerId;
    FollowPointer(event.position);
}

void Joystick::OnDrag(const PointerEvent& event) {
    if (owner_ == event.pointerId) FollowPointer(event.position);
}

void Joystick::OnPointerUp(const PointerEvent& event) {
    if (owner_ != event.pointerId) return;
    owner_.reset();
    pointerInput_ = {};
    Refresh();
}

}  // namespace sb
