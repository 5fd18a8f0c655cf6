#include "player/bullet.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collision_2d.h"
#include "platform/scene/type_builder.h"
#include "state/game_names.h"

namespace sb {

SB_REGISTER_COMPONENT(Bullet) {
    type.Field(SB_FIELD(hitEffectGeneral))
        .Field(SB_FIELD(slugHitEffect))
        .Field(SB_FIELD(damage))
        .Operation("SetDamage", &Bullet::SetDamage);
}

namespace {

constexpr float kHitEffectSeconds = 1.0f;

}  // namespace

void Bullet::SetDamage(float newDamage) {
    damage = newDamage;
}

void Bullet::OnCollisionEnter2D(const Collision2D& collision) {
    // Contacts of one step all arrive before the bullet is gone; only the first one counts.
    if (spent) return;
    // The struck body as a whole: a collider on a child of the player or an enemy reports
    // the body's object, which is the one that takes damage.
    SceneObject* other = collision.bodyObject ? collision.bodyObject : collision.object;
    if (!other || other->CompareTag(names::kBulletTag)) return;
    spent = true;
    Engine& engine = GetEngine();
    const TemplateRef& effect =
        other->CompareTag(names::kEnemyTag) ? slugHitEffect : hitEffectGeneral;
    SceneObject* copy =
        effect ? engine.Instantiate(*effect, GetTransform().Position(), 0.0f) : nullptr;
    engine.Destroy(GetObject());
    if (copy) engine.Destroy(*copy, kHitEffectSeconds);
    other->SendMessage(names::kTakeDamageMessage, damage);
}

}  // namespace sb
