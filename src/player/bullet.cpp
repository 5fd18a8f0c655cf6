#include "player/bullet.h"

#include "platform/scene/type_builder.h"

namespace sb {

SB_REGISTER_COMPONENT(Bullet) {
    type.Field("hitEffectGeneral", &Bullet::hitEffectGeneral)
        .Field("slugHitEffect", &Bullet::slugHitEffect)
        .Field("damage", &Bullet::damage)
        .Operation("SetDamage", &Bullet::SetDamage);
}

void Bullet::SetDamage(float newDamage) {
    damage = newDamage;
}
void Bullet::OnCollisionEnter2D(const Collision2D&) {}

}  // namespace sb
