/*
 * Subscribes at start to the UI system's controlPressed event and plays one shared click for each
 * focusable control reported. A missing control, source or clip means silence.
 */
#include "frontend/interface_sounds.h"

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/scene/type_builder.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"

namespace sb {

SB_REGISTER_COMPONENT(InterfaceSounds) {
    type.Field(SB_FIELD(audioSource)).Field(SB_FIELD(clickSound));
}

void InterfaceSounds::Start() {
    Listen(GetEngine().Service<UiSystem>().controlPressed, &InterfaceSounds::ControlPressed);
}

// The control is only inspected during the call; no pointer to it is kept.
void InterfaceSounds::ControlPressed(const Selectable* control) {
    if (!control || !control->focusable) return;
    if (AudioSource* source = audioSource.Get(); source && clickSound)
        source->PlayOneShot(clickSound);
}

}  // namespace sb
