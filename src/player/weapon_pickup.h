#pragma once

#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "state/weapon_type.h"
#include "state/weapon_type_field.h"

namespace sb {

class AudioSource;
class LevelController;
class SceneObject;
class SpriteRenderer;

/// A firearm lying in the level: walking over it unlocks it and the loadout selects it. A
/// firearm the player already has is not unlocked again (that would reset its level and
/// reserve): the pickup gives one magazine of its ammunition instead.
class WeaponPickup : public Component {
  public:
    /// Appear only when the level is won for the first time.
    bool spawnAfterLevel = false;
    /// Played on the collecting player's sound source; may be unset.
    AudioClipHandle pickupSound;
    /// The weapon unlocked.
    WeaponType weaponType = WeaponType::Pistol;
    /// The pickup's look for those three types (sprite names).
    std::string pistol;
    std::string shotgun;
    std::string Rifle;

    void Awake() override;
    void OnTriggerEnter2D(Collider2D& other) override;

  private:
    void LevelComplete();
    /// What an owned firearm's pickup gives: one magazine into its pool; returns the message.
    std::string GiveAmmunition(SceneObject& player);

    AudioSource* audioSource = nullptr;
    SpriteRenderer* spriteRenderer = nullptr;
    bool used = false;
    LevelController* levelControlelr = nullptr;
};

}  // namespace sb
