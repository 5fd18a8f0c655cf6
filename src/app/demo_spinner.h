#pragma once

#include "platform/core/component.h"

namespace sb {

/// Demo scene: turns its object at a steady rate.
class DemoSpinner : public Component {
  public:
    float degreesPerSecond = 90.0f;
    void Update() override;
};

}  // namespace sb
