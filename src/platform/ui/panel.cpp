#include "platform/ui/panel.h"

#include "platform/core/engine.h"
#include "platform/core/service_membership.h"
#include "platform/scene/type_builder.h"
#include "platform/ui/ui_system.h"

namespace sb {

SB_REGISTER_COMPONENT(Panel) {
    type.Base<Image>().Field(SB_FIELD(shade)).Operation("SetShade", &Panel::SetShade);
}

void Panel::SetShade(bool on) {
    if (on == shade) return;
    shade = on;
    if (!IsActiveAndEnabled()) return;
    if (shade) {
        JoinService<UiSystem>(*this);
    } else {
        LeaveService<UiSystem>(*this);
    }
}

// Only shades join the UI service: it keeps them so that finding the uppermost one never walks
// the widget trees.
void Panel::OnEnable() {
    if (shade) JoinService<UiSystem>(*this);
}

void Panel::OnDisable() {
    LeaveService<UiSystem>(*this);
}

}  // namespace sb
