#pragma once

#include "platform/core/component.h"

namespace sb {

class PathMovementAgent;

/// Mirrors this object's sprite to face where a movement agent heads.
class EnemyGraphics : public Component {
  public:
    PathMovementAgent* aiPath = nullptr;

    void Update() override;
};

}  // namespace sb
