#pragma once

#include <string>

#include "platform/audio/audio_clip.h"

namespace sb {

class AudioSource;
class Collider2D;
class LevelController;
class SceneObject;
class SpriteRenderer;

/// The steps every pickup takes when the player walks over it, shared by ammunition boxes,
/// medkits and weapon pickups.
class PickupCollection {
  public:
    /// The collecting player when `other` is a collider on a child of the player, the pickup
    /// is unused and its sprite shows; then the pickup is marked used and `sound` (when set)
    /// plays once on the player's sound source, kept in `audioSource`. Null otherwise.
    static SceneObject* Begin(const Collider2D& other, bool& used, const SpriteRenderer* sprite,
                              AudioSource*& audioSource, const AudioClipHandle& sound);
    /// Publishes `message` through the level controller when there is one and removes the
    /// pickup's object.
    static void Finish(SceneObject& pickup, LevelController* levelController, std::string message);
    /// Shows or hides a pickup's sprite (a hidden pickup cannot be collected).
    static void Show(SpriteRenderer* sprite, bool shown);
};

}  // namespace sb
