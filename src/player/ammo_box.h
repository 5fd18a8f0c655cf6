#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "state/weapon_type.h"
#include "state/weapon_type_field.h"

namespace sb {

class AudioSource;
class LevelController;
class SpriteRenderer;

/// A box of ammunition the player collects by walking over it. Unless predefined, its type is
/// drawn from the firearms unlocked so far and its amount from the difficulty. It stays hidden
/// in a level already won, and, when `spawnAfterLevel` is set, until the level's first win.
class AmmoBox : public Component {
  public:
    /// The pool that receives the rounds.
    WeaponType ammoType = WeaponType::Pistol;
    /// Appear only when the level is won for the first time.
    bool spawnAfterLevel = false;
    /// Played on the collecting player's sound source.
    AudioClipHandle pickupSound;
    /// Rounds given.
    int amount = 0;
    /// Keep the scene's `ammoType` and `amount` instead of drawing them.
    bool predefinedBox = false;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter2D(Collider2D& other) override;

  private:
    void LevelComplete();
    void DrawContents();

    bool used = false;
    AudioSource* audioSource = nullptr;
    LevelController* levelControlelr = nullptr;
    SpriteRenderer* spriteRenderer = nullptr;
    /// The level was not won before, by the box's own test of the world's progress.
    bool canSpawn = true;
};

}  // namespace sb
