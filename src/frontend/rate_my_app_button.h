#pragma once

#include <string>

#include "platform/core/component.h"

namespace sb {

class SceneObject;

/// The prompt asking the player to rate the game: shown until the player chooses to rate,
/// which is remembered under "HasRated".
class RateMyAppButton : public Component {
  public:
    /// The game's store page; empty: rating opens nothing.
    std::string androidAppUrl;
    /// The prompt.
    SceneObject* rateMyAppCanvas = nullptr;

    /// Shows the prompt unless the player has rated.
    void ShowAppRatingScreen();
    void CancelClick();
    /// Remembers the choice first, then opens the store page; the prompt stays open.
    void RateClick();
};

}  // namespace sb
