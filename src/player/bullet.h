#pragma once

#include "platform/core/component.h"
#include "platform/scene/object_template.h"

namespace sb {

/// A projectile of the player's weapons: flies on its first impulse until it hits something
/// that is not another bullet, then shows a hit effect, disappears and sends "TakeDamage".
class Bullet : public Component {
  public:
    /// Shown where the bullet hits anything but an enemy; may be unset.
    TemplateRef hitEffectGeneral;
    /// Shown where the bullet hits an enemy; may be unset.
    TemplateRef slugHitEffect;
    /// Set by the firing weapon.
    float damage = 25.0f;

    void SetDamage(float newDamage);
    void OnCollisionEnter2D(const Collision2D& collision) override;

  private:
    /// Already struck something this step.
    bool spent = false;
};

}  // namespace sb
