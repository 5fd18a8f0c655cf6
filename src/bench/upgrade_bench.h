#pragma once

#include "platform/core/component.h"

namespace sb {

/// The level's upgrade bench. Only what the doorways read is in place; the bench's panel, its
/// use and its checks come later.
class UpgradeBench : public Component {
  public:
    /// The bench counts as used (doorways stay passable).
    bool hasBeenUsed = false;
};

}  // namespace sb
