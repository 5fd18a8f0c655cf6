#pragma once

#include "level/dialogue.h"
#include "platform/core/component.h"

namespace sb {

/// Holds one dialogue and opens it in the scene's dialogue box, before its first frame or when
/// a scene event (a trigger zone, a switch) calls TriggerDialogue.
class DialogTrigger : public Component {
  public:
    bool startDialogOnStart = true;
    sb::Dialogue dialogue;

    void Start() override;
    /// Opens `dialogue` in the scene's DialogManager; a scene without one is warned about once.
    void TriggerDialogue();

  private:
    bool warnedNoBox = false;
};

}  // namespace sb
