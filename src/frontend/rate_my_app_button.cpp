/*
 * Shows and hides the rating prompt and opens the store page, with one stored integer deciding
 * whether the prompt may appear. RateClick sets that integer and ShowAppRatingScreen reads it;
 * cancelling leaves it alone, so the prompt can come back.
 */
#include "frontend/rate_my_app_button.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/preference_store.h"
#include "platform/scene/type_builder.h"
#include "platform/services/web_page_opener.h"
#include "state/game_names.h"

namespace sb {

SB_REGISTER_COMPONENT(RateMyAppButton) {
    type.Field(SB_FIELD(androidAppUrl))
        .Field(SB_FIELD(rateMyAppCanvas))
        .Operation("ShowAppRatingScreen", &RateMyAppButton::ShowAppRatingScreen)
        .Operation("CancelClick", &RateMyAppButton::CancelClick)
        .Operation("RateClick", &RateMyAppButton::RateClick);
}

void RateMyAppButton::ShowAppRatingScreen() {
    // A missing key reads as 0, the same as a stored 0: not rated yet.
    if (GetEngine().Prefs().GetInt(std::string(names::kHasRated), 0) != 0) return;
    if (rateMyAppCanvas) rateMyAppCanvas->SetActive(true);
}

void RateMyAppButton::CancelClick() {
    if (rateMyAppCanvas) rateMyAppCanvas->SetActive(false);
}

void RateMyAppButton::RateClick() {
    // Stored before the address is checked, so the choice counts even when there is no page to
    // open.
    GetEngine().Prefs().SetInt(std::string(names::kHasRated), 1);
    if (androidAppUrl.empty()) {
        Log::Info("No android rating url");
        return;
    }
    GetEngine().Service<WebPageOpener>().OpenURL(androidAppUrl);
}

}  // namespace sb
