/*
 * Lets the mouse aim by writing into the shooting joystick, so code that reads the stick needs no
 * mouse handling. Each Update notes whether the mouse acted, gives way to other devices, and
 * otherwise sets the stick towards the pointer. The engaged_ flag records that the mouse holds the
 * stick; it is set by mouse activity and cleared by LetGo.
 */
#include "player/mouse_aim.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/render/camera.h"
#include "platform/scene/type_builder.h"
#include "platform/ui/canvas.h"
#include "platform/ui/joystick.h"
#include "platform/ui/ui_system.h"
#include "player/player_controller.h"

namespace sb {

SB_REGISTER_COMPONENT(MouseAim) {
    type.Field(SB_FIELD(shootingJoystick)).Field(SB_FIELD(aimOnlyDeflection));
}

namespace {

const UiSystem::PointerState* FindMouse(const UiSystem& ui) {
    const auto& pointers = ui.Pointers();
    const auto it = std::find_if(pointers.begin(), pointers.end(),
                                 [](const auto& p) { return p.id == InputSystem::kMousePointer; });
    return it == pointers.end() ? nullptr : &*it;
}

}  // namespace

void MouseAim::Start() {
    if (shootingJoystick) return;
    if (const auto* player = GetComponent<PlayerController>())
        shootingJoystick.Reset(player->shootingJoystick);
}

void MouseAim::Update() {
    Joystick* stick = shootingJoystick.Get();
    if (!stick) return;
    const UiSystem::PointerState* mouse = FindMouse(GetEngine().Service<UiSystem>());
    // First sight, movement or a button change counts as acting. A mouse lying still therefore
    // does not take the stick back after a key or touch has aimed.
    const bool mouseActed =
        mouse && (!mouseSeen_ || mouse->position != lastPosition_ || mouse->down != lastDown_);
    mouseSeen_ = mouse != nullptr;
    // Recorded even while another device aims, so movement made during that time does not engage
    // the mouse afterwards.
    if (mouse) {
        lastPosition_ = mouse->position;
        lastDown_ = mouse->down;
    }
    if (!mouse || OtherDeviceAims(*stick)) {
        LetGo(*stick);
        return;
    }
    if (mouseActed) engaged_ = true;
    // A mouse dragging the on-screen joystick itself works it as a finger would.
    if (!engaged_ || stick->IsPressed()) return;

    const Vector2 toPointer =
        PointerInWorld(mouse->position, *stick) - GetTransform().Position().XY();
    // Closer than 0.0001 units there is no usable direction, and the stick keeps its last input.
    if (toPointer.SqrMagnitude() < 1e-8f) return;
    // A button held on a pressed UI object only aims; otherwise it gives full deflection.
    const bool firing = mouse->down && !mouse->pressed.Get();
    stick->SetInput(toPointer.Normalized() * (firing ? 1.0f : aimOnlyDeflection));
}

bool MouseAim::OtherDeviceAims(const Joystick& stick) const {
    const InputSystem& input = GetEngine().Service<InputSystem>();
    for (Key key : {stick.upKey, stick.downKey, stick.leftKey, stick.rightKey}) {
        if (input.GetKey(key)) return true;
    }
    // Compared with exact zero, so the slightest reported deflection takes the aim from the mouse.
    if (input.GamepadStickValue(stick.gamepadStick) != Vector2{}) return true;
    const auto& pointers = GetEngine().Service<UiSystem>().Pointers();
    return std::any_of(pointers.begin(), pointers.end(), [](const UiSystem::PointerState& p) {
        return p.id != InputSystem::kMousePointer && p.down;
    });
}

void MouseAim::LetGo(Joystick& stick) {
    // The stick is zeroed once, on the change. Doing it every frame would wipe out the input of
    // the device that took over.
    if (!engaged_) return;
    engaged_ = false;
    stick.SetInput({});
}

Vector2 MouseAim::PointerInWorld(Vector2 canvasPoint, const Joystick& stick) const {
    const Camera* camera = Camera::Main(GetEngine());
    const Canvas* canvas = stick.GetObject().GetComponentInParent<Canvas>();
    // Returning the object's own position makes the offset in Update zero, so the stick is left
    // alone.
    if (!camera || !canvas) return GetTransform().Position().XY();
    // The canvas covers the whole view, so a canvas point is a viewport point at its scale.
    const Vector2 size = canvas->referenceResolution;
    // With a reference size of 1920 by 1080, the point (960, 270) becomes (0.5, 0.25).
    const Vector3 viewport{canvasPoint.x / size.x, canvasPoint.y / size.y, 0.0f};
    return camera->ViewportToWorldPoint(viewport).XY();
}

}  // namespace sb
