/*
 * Settles the amount and visibility in Awake, then gives the health on contact through the
 * collection steps shared with other pickups. A kit set to spawn after the level waits, hidden,
 * for the controller's completion event.
 */
#include "player/medkit.h"

#include "level/level_controller.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/scene_object.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/type_builder.h"
#include "player/pickup_collection.h"
#include "player/player_controller.h"
#include "state/game_names.h"

namespace sb {

SB_REGISTER_COMPONENT(Medkit) {
    type.Field(SB_FIELD(pickupSound))
        .Field(SB_FIELD(spawnAfterLevel))
        .Field(SB_FIELD(amount))
        .Field(SB_FIELD(predefinedBox));
}

namespace {
constexpr int kDrawnAmounts[] = {50, 75, 100};
}

void Medkit::Awake() {
    levelControlelr = FindComponentWithTag<LevelController>(names::kLevelControllerTag);
    // Without a level controller nothing is listened to, so a kit waiting for the win stays
    // hidden.
    if (levelControlelr) Listen(levelControlelr->levelCompletedEvent, &Medkit::LevelComplete);
    spriteRenderer = GetComponent<SpriteRenderer>();
    // Range gives 0, 1 or 2, the valid indexes of the table; the bound 3 must change with the
    // table's length.
    if (!predefinedBox) amount = kDrawnAmounts[GetEngine().GetRandom().Range(0, 3)];
    if (spawnAfterLevel) PickupCollection::Show(spriteRenderer, false);
}

void Medkit::LevelComplete() {
    // No test of saved progress here: each completion event shows the kit.
    if (spawnAfterLevel) PickupCollection::Show(spriteRenderer, true);
}

void Medkit::OnTriggerEnter2D(Collider2D& other) {
    SceneObject* player =
        PickupCollection::Begin(other, used, spriteRenderer, audioSource, pickupSound);
    if (!player) return;
    if (auto* controller = player->GetComponent<PlayerController>())
        controller->CollectHealth(amount);
    // The full amount, even when the cap let less through.
    PickupCollection::Finish(GetObject(), levelControlelr,
                             std::to_string(amount) + " Health Restored");
}

}  // namespace sb
