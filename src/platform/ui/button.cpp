/*
 * Sends pointer clicks and the Press operation through one method, which tells the UI system first
 * and then the button's own listeners.
 */
#include "platform/ui/button.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/scene/type_builder.h"
#include "platform/ui/ui_system.h"

namespace sb {

SB_REGISTER_COMPONENT(Button) {
    type.Base<Selectable>()
        .Field(SB_FIELD(onClick))
        .Field(SB_FIELD(shortcutKeys))
        .Operation("Press", &Button::Press);
}

void Button::Press() {
    if (!IsInteractable()) return;
    // FindService may give null, and the click still reaches onClick then.
    if (UiSystem* ui = GetEngine().FindService<UiSystem>()) ui->controlPressed.Invoke(this);
    onClick.Invoke();
}

bool Button::HasShortcut(Key key) const {
    // Key::None matches nothing, even if listed.
    return key != Key::None &&
           std::find(shortcutKeys.begin(), shortcutKeys.end(), key) != shortcutKeys.end();
}

void Button::OnPointerClick(const PointerEvent& /*event*/) {
    Press();
}

}  // namespace sb
