#include "bench/tab_button.h"

#include "bench/tab_group.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/input/input_system.h"
#include "platform/scene/type_builder.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_system.h"
#include "state/global_controller.h"
#include "state/weapon_type_field.h"

namespace sb {

SB_REGISTER_COMPONENT(TabButton) {
    type.Base<Selectable>()
        .Field(SB_FIELD(tabGroup))
        .Field(SB_FIELD(background))
        .Field(SB_FIELD(weaponType))
        .Field(SB_FIELD(lockIcon));
}

namespace {

constexpr float kLockedAlpha = 0.2f;
// The label stays readable over the faded background: the lock icon, not a ghost of the
// name, says that the tab cannot be picked.
constexpr float kLockedLabelAlpha = 0.6f;

bool FromMouse(const PointerEvent& event) {
    return event.pointerId == InputSystem::kMousePointer;
}

}  // namespace

void TabButton::Start() {
    if (!IsFirearm(weaponType) || !GlobalController::instance) return;
    const bool* unlocked = GlobalController::instance->playerSaveState.UnlockFlagOf(weaponType);
    if (!unlocked || *unlocked) return;
    if (background) background->SetAlpha(kLockedAlpha);
    for (Graphic* graphic : GetObject().GetComponentsInChildren<Graphic>(true)) {
        const bool ofLock =
            lockIcon && graphic->GetObject().GetTransform().IsChildOf(lockIcon->GetTransform());
        if (graphic != background && &graphic->GetObject() != &GetObject() && !ofLock)
            graphic->SetAlpha(graphic->color.a * kLockedLabelAlpha);
    }
    if (lockIcon) lockIcon->SetActive(true);
    canInteract = false;
    // Faded is its look; the focus passes it by as the pointer does.
    focusable = false;
}

void TabButton::OnPointerClick(const PointerEvent&) {
    if (!canInteract || !tabGroup) return;
    if (UiSystem* ui = GetEngine().FindService<UiSystem>()) ui->controlPressed.Invoke(this);
    tabGroup->OnTabSelected(this, weaponType);
}

// The hover look follows the mouse only: a finger on a touch screen has no hover.
void TabButton::OnPointerEnter(const PointerEvent& event) {
    Selectable::OnPointerEnter(event);
    if (canInteract && tabGroup && FromMouse(event)) tabGroup->OnTabEnter(this);
}

void TabButton::OnPointerExit(const PointerEvent& event) {
    Selectable::OnPointerExit(event);
    if (canInteract && tabGroup && FromMouse(event)) tabGroup->OnTabExit(this);
}

}  // namespace sb
