#include "platform/ui/canvas.h"

#include "platform/core/engine.h"
#include "platform/scene/type_builder.h"
#include "platform/ui/ui_system.h"

namespace sb {

SB_REGISTER_COMPONENT(Canvas) {
    type.Field("referenceResolution", &Canvas::referenceResolution)
        .Field("sortingOrder", &Canvas::sortingOrder);
}

void Canvas::OnEnable() {
    GetEngine().Service<UiSystem>().Add(*this);
}

void Canvas::OnDisable() {
    if (UiSystem* ui = GetEngine().FindService<UiSystem>()) ui->Remove(*this);
}

}  // namespace sb
