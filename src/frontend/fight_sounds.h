#pragma once

#include <optional>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/weak.h"

namespace sb {

class AudioSource;
class Firearm;
class LevelController;
class PlayerGunController;

/// The fight's cues that no other component plays, on the player: a hurt sound when a hit
/// lands, a kill sound when the level's count of living enemies falls, a click when the
/// selected weapon changes and a fanfare on every win. It only listens and plays; nothing in
/// the fight depends on it.
class FightSounds : public Component {
  public:
    Weak<AudioSource> audioSource;
    Weak<PlayerGunController> guns;
    AudioClipHandle hurtSound;
    AudioClipHandle killSound;
    AudioClipHandle switchSound;
    AudioClipHandle winSound;

    void Start() override;
    void Update() override;

    /// The player's "TakeDamage" message: a hit that costs health is heard, at most once in
    /// kHurtGap seconds so that a crowd's blows do not pile up into noise.
    void TakeDamage(float damage);

    static constexpr double kHurtGap = 0.25;

  private:
    void Play(const AudioClipHandle& clip);
    void HearKills();
    void HearWeaponSwitch();
    void Won();

    Weak<LevelController> level;
    std::optional<size_t> livingEnemies;
    const Firearm* selected = nullptr;
    double lastHurtTime = -kHurtGap;
};

}  // namespace sb
