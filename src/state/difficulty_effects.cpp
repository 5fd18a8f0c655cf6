/*
 * Keeps the effects in a constant table indexed by difficulty and hands out references into it,
 * which stay valid for the rest of the program.
 */
#include "state/difficulty_effects.h"

#include <array>

#include "state/global_controller.h"

namespace sb {

namespace {

// The upper ends are excluded, so {40, 59} draws 40 to 58 rounds.
const std::array<DifficultyEffects, 4> kEffects{{
    {-5.0f, -40.0f, AmmoRange{40, 59}, AmmoRange{25, 29}},
    {-2.0f, -20.0f, AmmoRange{30, 49}, AmmoRange{20, 24}},
    {0.0f, 0.0f, AmmoRange{20, 39}, AmmoRange{10, 14}},
    {1.0f, 0.0f, AmmoRange{10, 39}, AmmoRange{5, 14}},
}};
const DifficultyEffects kNoEffects{};

}  // namespace

const DifficultyEffects& DifficultyEffects::Of(int difficulty) {
    // Checked before the cast, since a negative difficulty would become a huge index.
    if (difficulty < 0 || difficulty >= static_cast<int>(kEffects.size())) return kNoEffects;
    return kEffects[static_cast<size_t>(difficulty)];
}

const DifficultyEffects& DifficultyEffects::Saved() {
    return Of(GlobalController::SavedDifficulty());
}

const std::optional<AmmoRange>& DifficultyEffects::AmmoFor(WeaponType type) const {
    return type == WeaponType::Shotgun ? shotgunAmmo : pistolOrRifleAmmo;
}

}  // namespace sb
