/*
 * Registers the canvas's two scene fields and keeps the canvas joined to the UiSystem service from
 * OnEnable until OnDisable.
 */
#include "platform/ui/canvas.h"

#include "platform/core/engine.h"
#include "platform/core/service_membership.h"
#include "platform/scene/type_builder.h"
#include "platform/ui/ui_system.h"

namespace sb {

SB_REGISTER_COMPONENT(Canvas) {
    type.Field(SB_FIELD(referenceResolution)).Field(SB_FIELD(sortingOrder));
}

void Canvas::OnEnable() {
    JoinService<UiSystem>(*this);
}

void Canvas::OnDisable() {
    LeaveService<UiSystem>(*this);
}

}  // namespace sb
