/*
 * Infers shots from successive looks at the magazine: a drop with the same firearm in hand is
 * added to that firearm's count. The upgrade choice then weighs these counts against the levels in
 * the save record and the rows of the weapon table. Looks must come often enough to fall between a
 * shot and the next reload, since rounds regained hide rounds fired.
 */
#include "app/firearm_tally.h"

#include "state/player_save_state.h"
#include "state/weapon_dictionary.h"

namespace sb {

namespace {

// The enumerator's value is the index into the three counts, so callers check IsFirearm first.
size_t SlotOf(WeaponType firearm) {
    return static_cast<size_t>(firearm);
}

}  // namespace

void FirearmTally::Look(WeaponType inHand, int roundsInMagazine) {
    // Looks of 12, 9, 12 and 11 rounds count 3, then nothing for the reload, then 1.
    if (last_ && last_->inHand == inHand && IsFirearm(inHand) && roundsInMagazine < last_->rounds)
        fired_[SlotOf(inHand)] += last_->rounds - roundsInMagazine;
    last_ = Sight{inHand, roundsInMagazine};
}

int FirearmTally::Fired(WeaponType firearm) const {
    return IsFirearm(firearm) ? fired_[SlotOf(firearm)] : 0;
}

std::optional<WeaponType> FirearmTally::UpgradeChoice(const PlayerSaveState& record,
                                                      const WeaponDictionary& table) const {
    std::optional<WeaponType> best;
    int bestFired = 0;
    int bestLevel = 0;
    for (WeaponType firearm : kFirearmTypes) {
        const std::optional<WeaponStats>* stats = record.StatsOf(firearm);
        if (!record.IsUnlocked(firearm) || !stats || !stats->has_value()) continue;
        const int level = (*stats)->level;
        // No row for the next level means the firearm cannot be raised further.
        if (!table.FindRow(firearm, level + 1)) continue;
        const int fired = Fired(firearm);
        // More rounds fired wins; at equal counts (none fired, say) the lower level does.
        const bool better = !best || fired > bestFired || (fired == bestFired && level < bestLevel);
        if (!better) continue;
        best = firearm;
        bestFired = fired;
        bestLevel = level;
    }
    return best;
}

}  // namespace sb
