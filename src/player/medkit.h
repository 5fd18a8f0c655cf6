#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"

namespace sb {

class AudioSource;
class LevelController;
class SpriteRenderer;

/// Health the player collects by walking over it: 50, 75 or 100 drawn unless predefined.
/// Unlike ammunition it appears in a replayed level too.
class Medkit : public Component {
  public:
    /// Played on the collecting player's sound source.
    AudioClipHandle pickupSound;
    /// Appear only when the level is won for the first time.
    bool spawnAfterLevel = false;
    /// Health given.
    int amount = 0;
    /// Keep the scene's `amount` instead of drawing it.
    bool predefinedBox = false;

    void Awake() override;
    void OnTriggerEnter2D(Collider2D& other) override;

  private:
    void LevelComplete();

    bool used = false;
    AudioSource* audioSource = nullptr;
    SpriteRenderer* spriteRenderer = nullptr;
    LevelController* levelControlelr = nullptr;
};

}  // namespace sb
