/*
 * Confirming, by a click on the button or through the registered operation, raises the finished
 * event straight away.
 */
#include "bench/rewarded_ads_button.h"

#include "platform/core/log.h"
#include "platform/scene/type_builder.h"
#include "platform/ui/button.h"

namespace sb {

SB_REGISTER_COMPONENT(RewardedAdsButton) {
    type.Field(SB_FIELD(FinishedAd))
        .Field(SB_FIELD(myButton))
        .Operation("ShowRewardedVideo", &RewardedAdsButton::ShowRewardedVideo);
}

void RewardedAdsButton::Start() {
    if (myButton) Listen(myButton->onClick, &RewardedAdsButton::ShowRewardedVideo);
}

void RewardedAdsButton::ShowRewardedVideo() {
    // Listeners are invoked before the log line is written, so anything they log comes first.
    FinishedAd.Invoke();
    Log::Info("Ad Finished Successful");
}

}  // namespace sb
