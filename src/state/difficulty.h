#pragma once

#include <algorithm>

namespace sb {

/// Difficulties run from 0 (easy) to 3 (very hard).
inline constexpr int kLowestDifficulty = 0;
inline constexpr int kHighestDifficulty = 3;

/// The difficulty a level plays for a saved value: the nearest of 0 to 3, so that a save
/// edited to 7 still fields the hardest enemies rather than none.
inline int PlayableDifficulty(int saved) {
    return std::clamp(saved, kLowestDifficulty, kHighestDifficulty);
}

}  // namespace sb
