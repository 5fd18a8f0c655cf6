#pragma once

#include "platform/core/component.h"
#include "platform/core/weak.h"

namespace sb {

class Slider;
class Text;

/// Shows a slider's value in a text widget as the percentage of its range it stands at
/// ("70%"), so a player sees how far a volume is turned up; kept up to date after each frame's
/// updates.
class SliderValueText : public Component {
  public:
    Weak<Slider> slider;
    Weak<Text> text;

    void LateUpdate() override;
};

}  // namespace sb
