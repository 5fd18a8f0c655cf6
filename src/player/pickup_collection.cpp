/*
 * Begin tests a collider against a pickup and claims it through the caller's flag, and Finish
 * announces the result and destroys the object; the caller's own work belongs between the two
 * calls.
 */
#include "player/pickup_collection.h"

#include "level/level_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/sprite_renderer.h"
#include "player/player_recognition.h"

namespace sb {

SceneObject* PickupCollection::Begin(const Collider2D& other, bool& used,
                                     const SpriteRenderer* sprite, AudioSource*& audioSource,
                                     const AudioClipHandle& sound) {
    SceneObject* player = PlayerOfCollider(other);
    if (!player || used || !sprite || !sprite->IsEnabled()) return nullptr;
    // Claimed at once, so a second collider of the same player gets null and the pickup counts
    // only once.
    used = true;
    // The player's own source, so the sound outlives the pickup.
    audioSource = player->GetComponent<AudioSource>();
    // The caller's audioSource is null from here on if the player has no source; it stays
    // untouched when Begin refuses.
    if (audioSource && sound) audioSource->PlayOneShot(sound);
    return player;
}

void PickupCollection::Finish(SceneObject& pickup, LevelController* levelController,
                              std::string message) {
    if (levelController) levelController->PublishMessage(std::move(message));
    pickup.GetEngine().Destroy(pickup);
}

void PickupCollection::Show(SpriteRenderer* sprite, bool shown) {
    if (sprite) sprite->SetEnabled(shown);
}

}  // namespace sb
