#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/weak.h"

namespace sb {

class AudioSource;
class Selectable;

/// The click of the menus and panels, on the kept-alive global object: every pressed control
/// (button, toggle, the bench's tabs) that the focus ring can reach is heard. The fight's own
/// buttons (reload, switch, pause, interact) are not focusable and are passed over: they have
/// sounds of their own, or the screen they open speaks for them.
class InterfaceSounds : public Component {
  public:
    Weak<AudioSource> audioSource;
    AudioClipHandle clickSound;

    void Start() override;
    void ControlPressed(const Selectable* control);
};

}  // namespace sb
