/*
 * Hands the address held in privacyPolicyUrl to the web page opener service when the registered
 * operation is called, so a value set by the scene takes effect.
 */
#include "frontend/open_urls.h"

#include "platform/core/engine.h"
#include "platform/scene/type_builder.h"
#include "platform/services/web_page_opener.h"

namespace sb {

SB_REGISTER_COMPONENT(OpenURLs) {
    type.Field(SB_FIELD(privacyPolicyUrl))
        .Operation("GoToPrvacyPolicy", &OpenURLs::GoToPrvacyPolicy);
}

void OpenURLs::GoToPrvacyPolicy() {
    GetEngine().Service<WebPageOpener>().OpenURL(privacyPolicyUrl);
}

}  // namespace sb
