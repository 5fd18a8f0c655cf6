#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/weak.h"

namespace sb {

class Graphic;

/// Draws the on-screen controls under this object (every joystick and button, with the
/// pictures on and inside them) translucent until the screen is first touched, so that on a
/// desktop, played with mouse and keys, they do not hide the fight. From the first touch on
/// they are drawn as the scene made them, as touch play needs.
class OnScreenControlsFade : public Component {
  public:
    /// The share of their own alpha the controls keep while untouched (0 to 1).
    float untouchedAlpha = 0.3f;

    void Start() override;
    void LateUpdate() override;

    bool IsFaded() const { return faded_; }

  private:
    struct Control {
        Weak<Graphic> graphic;
        float alpha = 1.0f;
    };
    void Fade(float share);

    std::vector<Control> controls_;
    bool faded_ = false;
};

}  // namespace sb
