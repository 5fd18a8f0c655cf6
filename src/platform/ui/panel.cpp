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
    shade = on;
}

// Every live panel is known to the UI service, which looks among them for the shown shades: the
// uppermost is found without walking the widget trees, and the flag may be set either way.
void Panel::OnEnable() {
    JoinService<UiSystem>(*this);
}

void Panel::OnDisable() {
    LeaveService<UiSystem>(*this);
}

}  // namespace sb
