#pragma once

namespace sb {

class Collider2D;
class SceneObject;

/// The player object a touching collider belongs to: its parent, when that parent is tagged
/// "Player" (the player carries its touching colliders on a child object). Null for any other
/// collider, including one on the player's own object.
SceneObject* PlayerOfCollider(const Collider2D& collider);

/// True for a collider of the player, as pickups, checkpoints, doors, interactables, zones and
/// enemies' reach recognise it (see PlayerOfCollider).
bool IsPlayerCollider(const Collider2D& collider);

}  // namespace sb
