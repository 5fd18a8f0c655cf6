#pragma once

#include "platform/ui/image.h"

namespace sb {

/// A backdrop image for a group of widgets; an Image by another name, so that scenes read as
/// they are meant, and the one widget that can be a modal screen's shade.
class Panel : public Image {
  public:
    /// A modal screen's backdrop: while shown (active, enabled, not fully see-through) it covers
    /// every widget drawn before it, on its canvas and the canvases below. The window draws none
    /// of them, so only the game's view shows through the shade's colour, and their shortcut
    /// keys no longer press them.
    bool shade = false;

    void SetShade(bool on);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace sb
