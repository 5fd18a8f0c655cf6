#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/core/weak.h"

namespace sb {

class BotControls;
class BotNavigator;
class Engine;
class PlayerGunController;
class SceneObject;

/// How the autoplay bot fights in one level: it faces the nearest enemy in sight, closes in
/// to its weapon's reach, keeps a little distance, backs off while the flamethrower cools,
/// fires, reloads an empty magazine and switches away from a weapon with nothing left.
class BotCombat {
  public:
    /// `reloadButton` and `switchButton` are the HUD's; any of the three may be null.
    BotCombat(Engine& engine, BotControls& controls, BotNavigator& navigator,
              PlayerGunController* guns, SceneObject* reloadButton, SceneObject* switchButton);

    /// Reloads or switches when the weapon in hand is empty or is the knife, and leaves the
    /// flamethrower once a firearm has rounds again.
    void ManageWeapons();
    /// One look at the `enemies` from `me`, answered with both joysticks.
    void Fight(Vector2 me, const std::vector<SceneObject*>& enemies);
    /// An enemy is close, or in sight and not far: no time for errands.
    bool UnderThreat(Vector2 me, const std::vector<SceneObject*>& enemies) const;

  private:
    struct Target;

    /// The nearest enemy, those in sight counting as nearer; the positions in sight go to
    /// `threats`.
    Target Choose(Vector2 me, const std::vector<SceneObject*>& enemies,
                  std::vector<Vector2>& threats) const;
    /// Where to walk given the weapon's `reach` and the distance it wants to keep.
    Vector2 Approach(Vector2 me, const Target& target, const std::vector<Vector2>& threats,
                     float reach, float keepAway) const;
    double Now() const;
    /// An unlocked firearm has rounds in its magazine or its pool.
    bool FirearmHasRounds() const;

    Engine& engine_;
    BotControls& controls_;
    BotNavigator& navigator_;
    Weak<PlayerGunController> guns_;
    Weak<SceneObject> reloadButton_;
    Weak<SceneObject> switchButton_;
    /// The flamethrower is let go until it has cooled.
    bool cooling_ = false;
    /// Since when the weapon in hand has had an empty magazine; negative while it has not.
    double emptySince_ = -1.0;
};

}  // namespace sb
