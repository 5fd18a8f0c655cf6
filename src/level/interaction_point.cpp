/*
 * Fires an event once when the player enters a trigger zone during the fight, reading the fight's
 * state from the level controller that the player holds.
 */
#include "level/interaction_point.h"

#include "level/level_controller.h"
#include "platform/core/engine.h"
#include "platform/core/preference_store.h"
#include "platform/core/scene_object.h"
#include "platform/scene/type_builder.h"
#include "player/player_controller.h"
#include "player/player_recognition.h"
#include "state/game_names.h"

namespace sb {

SB_REGISTER_COMPONENT(InteractionPoint) {
    type.Field(SB_FIELD(useForTutorial)).Field(SB_FIELD(interactionEvent)).Field(SB_FIELD(used));
}

void InteractionPoint::OnTriggerEnter2D(Collider2D& other) {
    SceneObject* player = PlayerOfCollider(other);
    if (!player || used) return;
    // The level the player belongs to decides whether the fight runs.
    const auto* controller = player->GetComponent<PlayerController>();
    const LevelController* level = controller ? controller->levelController : nullptr;
    if (!level || !level->levelStarted) return;
    // A preference that was never stored reads as 0, so a tutorial zone stays quiet until the
    // answer 1 has been saved.
    if (useForTutorial && GetEngine().Prefs().GetInt(std::string(names::kShowTutorial), 0) != 1)
        return;
    interactionEvent.Invoke();
    used = true;
}

}  // namespace sb
