#pragma once

#include <string>

#include "platform/core/component.h"

namespace sb {

/// Behind the privacy-policy button: opens the policy page in the system's web browser (only
/// http and https addresses, and only where there is a display to show one).
class OpenURLs : public Component {
  public:
    /// The game's privacy-policy page.
    static constexpr const char* kDefaultPrivacyPolicyUrl =
        "https://strainbreaker.example.org/privacy-policy";

    /// The page opened; a scene may point it elsewhere.
    std::string privacyPolicyUrl = kDefaultPrivacyPolicyUrl;

    void GoToPrvacyPolicy();
};

}  // namespace sb
