#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"

namespace sb {

class Button;

/// The bench panel's confirm button. Confirming grants the upgrade at once: there is no
/// advertisement to watch first.
class RewardedAdsButton : public Component {
  public:
    /// Runs when the player confirms; the bench listens to it.
    Event<> FinishedAd;
    /// The confirm button; may be unset when code confirms.
    Button* myButton = nullptr;

    void Start() override;
    void ShowRewardedVideo();
};

}  // namespace sb
