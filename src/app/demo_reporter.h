#pragma once

#include "platform/core/component.h"

namespace sb {

/// Demo scene: logs what it is told, so a headless run shows the scene working.
class DemoReporter : public Component {
  public:
    void ReportBlink(int count);
};

}  // namespace sb
