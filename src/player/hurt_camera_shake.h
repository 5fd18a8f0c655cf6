#pragma once

#include "platform/core/component.h"
#include "platform/core/weak.h"

namespace sb {

class SmoothFollow2D;

/// Shakes the view when the player on this object is hurt ("TakeDamage" with an amount above
/// zero, god mode off). One shake at a time: a hit while the view still shakes starts none, so
/// a crowd of biters does not pile shakes up.
class HurtCameraShake : public Component {
  public:
    /// The camera's follow, whose ShakeCamera runs; when unset, the one on the object tagged
    /// "MainCamera".
    Weak<SmoothFollow2D> cameraFollow;

    void Start() override;
    void TakeDamage(float damage);
};

}  // namespace sb
