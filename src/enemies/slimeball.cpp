/*
 * Delivers a projectile's damage through a message to whatever it strikes, and triggers the impact
 * animation. The firing side sets damage after creating the copy, and canDamage limits the message
 * to one collision.
 */
#include "enemies/slimeball.h"

#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/physics/collision_2d.h"
#include "platform/scene/type_builder.h"
#include "state/game_names.h"

namespace sb {

SB_REGISTER_COMPONENT(Slimeball) {
    type.Field(SB_FIELD(damage))
        .Operation("SetDamage", &Slimeball::SetDamage)
        .Operation("Destroy", &Slimeball::Destroy);
}

void Slimeball::Start() {
    anim = GetComponent<Animator>();
}

void Slimeball::OnCollisionEnter2D(const Collision2D& collision) {
    if (anim) anim->SetTrigger("impact");
    if (!canDamage) return;
    // The body's object: a player struck on its child collider takes the damage as a whole.
    if (SceneObject* struck = collision.bodyObject ? collision.bodyObject : collision.object)
        struck->SendMessage(names::kTakeDamageMessage, damage);
    // Cleared after the first collision, even with nothing to message, so a bounce into a second
    // object triggers the animation but does no harm.
    canDamage = false;
}

void Slimeball::SetDamage(int newDamage) {
    damage = newDamage;
}

void Slimeball::Destroy() {
    GetEngine().Destroy(GetObject());
}

}  // namespace sb
