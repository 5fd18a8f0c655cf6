/*
 * Relays trigger and collision contacts unfiltered to the doorway, which decides what counts; with
 * no doorway set they are dropped.
 */
#include "level/door.h"

#include "level/doorway.h"
#include "platform/scene/type_builder.h"

namespace sb {

SB_REGISTER_COMPONENT(Door) {
    type.Field(SB_FIELD(doorway));
}

void Door::OnTriggerEnter2D(Collider2D& other) {
    if (doorway) doorway->OnDoorTriggerEnter(other);
}

void Door::OnCollisionEnter2D(const Collision2D& collision) {
    if (doorway) doorway->OnDoorCollided(collision);
}

}  // namespace sb
