#pragma once

#include "platform/core/component.h"

namespace sb {

class Animator;

/// An enemy projectile: on its first collision it plays its impact and damages what it hit;
/// its impact animation removes it through Destroy.
class Slimeball : public Component {
  public:
    /// Damage of the first hit; set by the firing enemy.
    int damage = 25;

    void Start() override;
    void OnCollisionEnter2D(const Collision2D& collision) override;

    void SetDamage(int newDamage);
    /// Removes the projectile's object.
    void Destroy();

    bool CanDamage() const { return canDamage; }

  private:
    bool canDamage = true;
    Animator* anim = nullptr;
};

}  // namespace sb
