#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"

namespace sb {

class SceneObject;

/// Demo scene: shows and hides a target object every `interval` seconds of game time and
/// fires `blinked` with the number of blinks so far.
class DemoBlinker : public Component {
  public:
    SceneObject* target = nullptr;
    float interval = 0.5f;
    Event<int> blinked;

    void Start() override;

  private:
    Routine Blink();
    int blinks_ = 0;
};

}  // namespace sb
