#pragma once

#include "platform/core/component.h"

namespace sb {

class Doorway;

/// One leaf of a doorway: passes its contacts to the doorway.
class Door : public Component {
  public:
    Doorway* doorway = nullptr;

    void OnTriggerEnter2D(Collider2D& other) override;
    void OnCollisionEnter2D(const Collision2D& collision) override;
};

}  // namespace sb
