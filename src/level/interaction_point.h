#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"

namespace sb {

/// A one-shot trigger zone: the first time the player walks in while the fight runs, it fires
/// its event. A zone for the tutorial fires only when the player asked for the prompts; a zone
/// entered while it may not fire stays armed for a later entry.
class InteractionPoint : public Component {
  public:
    /// Fire only when the preference "ShowTutorial" is 1.
    bool useForTutorial = false;
    /// Invoked once, on the first entry that qualifies.
    Event<> interactionEvent;
    /// Set after firing; a used zone never fires again.
    bool used = false;

    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace sb
