#pragma once

#include <array>
#include <optional>

#include "state/weapon_type.h"

namespace sb {

class PlayerSaveState;
class WeaponDictionary;

/// The autoplay bot's own count of the rounds it has fired with each firearm over a run (the
/// game keeps no such count), and the upgrade it picks at a bench from that count.
class FirearmTally {
  public:
    /// One look at the weapon in hand and the rounds in its magazine. Rounds gone since the
    /// previous look, with the same firearm in hand, were fired with it; a reload, a switch
    /// or a new player in between only sets the next look's starting point.
    void Look(WeaponType inHand, int roundsInMagazine);
    /// The next look starts afresh (another player: a new scene, a restart).
    void LoseSight() { last_.reset(); }
    int Fired(WeaponType firearm) const;

    /// The firearm a bench should raise: among the unlocked firearms the table can still
    /// raise, the one fired most; when none of them has been fired, the one at the lowest
    /// level. Ties go to the lower level, then to the pistol, the shotgun, the rifle in that
    /// order. None when no firearm can be raised.
    std::optional<WeaponType> UpgradeChoice(const PlayerSaveState& record,
                                            const WeaponDictionary& table) const;

  private:
    struct Sight {
        WeaponType inHand;
        int rounds;
    };

    std::array<int, 3> fired_{};
    std::optional<Sight> last_;
};

}  // namespace sb
