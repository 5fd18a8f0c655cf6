/*
 * Hands its stored dialogue to the scene's DialogManager, which it looks up anew at each trigger,
 * so no reference is kept between calls. Whether the dialogue really opens is the manager's
 * decision.
 */
#include "level/dialog_trigger.h"

#include "level/dialog_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/scene/type_builder.h"

namespace sb {

SB_REGISTER_COMPONENT(DialogTrigger) {
    type.Field(SB_FIELD(startDialogOnStart))
        .Field(SB_FIELD(dialogue))
        .Operation("TriggerDialogue", &DialogTrigger::TriggerDialogue);
}

void DialogTrigger::Start() {
    if (startDialogOnStart) TriggerDialogue();
}

void DialogTrigger::TriggerDialogue() {
    if (DialogManager* manager = GetEngine().FindObjectOfType<DialogManager>()) {
        manager->StartDialogue(dialogue);
        return;
    }
    // Keeps repeated triggers from filling the log.
    if (warnedNoBox) return;
    warnedNoBox = true;
    Log::Warning("Dialogue on '" + GetObject().name + "' has no dialogue box to open in");
}

}  // namespace sb
