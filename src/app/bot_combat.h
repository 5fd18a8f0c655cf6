#pragma once

#include <cstdint>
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
    bool UnderThreat(Vector2 me, const std::vector<SceneObject*>& enemies);

  private:
    struct Target;
    /// One enemy as seen from the player in this look.
    struct Sighting {
        SceneObject* enemy;
        Vector2 at;
        float distance;
        /// Place in the enemy list: of two equally near, the first is chosen.
        int order;
        /// Not yet looked along: -1; else whether nothing solid stands in between.
        signed char inSight;
    };

    /// The enemies by distance (then by order) into `sightings_`; one whose distance is no
    /// number is none of anybody's concern and is left out. Looked at once a frame: the
    /// threat check and the fight see the same scene.
    void LookAt(Vector2 me, const std::vector<SceneObject*>& enemies);
    /// On screen and in sight, looked along once per look.
    bool Sees(Vector2 me, Sighting& sighting);
    /// The nearest enemy, those in sight counting as nearer. Lines of sight are looked along
    /// only for enemies that could still be the nearest.
    Target Choose(Vector2 me);
    /// The positions of the enemies in sight nearer than `radius`, into `near_`.
    const std::vector<Vector2>& InSightWithin(Vector2 me, float radius);
    /// The distance of the nearest enemy in sight nearer than `radius`; else far beyond it.
    float NearestInSightWithin(Vector2 me, float radius);
    /// Where to walk given the weapon's `reach` and the distance it wants to keep.
    Vector2 Approach(Vector2 me, const Target& target, float reach, float keepAway);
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
    std::vector<Sighting> sightings_;
    /// What the sightings were looked at from: the frame, the place and the enemy list.
    std::uint64_t lookFrame_ = UINT64_MAX;
    Vector2 lookFrom_;
    const std::vector<SceneObject*>* lookList_ = nullptr;
    std::size_t lookCount_ = 0;
    std::vector<Vector2> near_;
};

}  // namespace sb
