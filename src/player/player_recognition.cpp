/*
 * Both tests rest on one lookup, so a collider counts as the player's exactly when its object's
 * direct parent carries the player tag.
 */
#include "player/player_recognition.h"

#include "platform/core/scene_object.h"
#include "platform/physics/collider_2d.h"
#include "state/game_names.h"

namespace sb {

SceneObject* PlayerOfCollider(const Collider2D& collider) {
    SceneObject* parent = collider.GetObject().Parent();
    return parent && parent->CompareTag(names::kPlayerTag) ? parent : nullptr;
}

bool IsPlayerCollider(const Collider2D& collider) {
    return PlayerOfCollider(collider) != nullptr;
}

}  // namespace sb
