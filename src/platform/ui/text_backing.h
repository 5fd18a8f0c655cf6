#pragma once

#include "platform/core/component.h"
#include "platform/core/weak.h"

namespace sb {

class Graphic;
class Text;

/// A backing drawn behind a text only while the text says something, so that a readout over
/// the game's view (the ammunition) stays legible on any floor without leaving an empty box
/// when there is nothing to read (the knife). Checked after each frame's updates.
class TextBacking : public Component {
  public:
    Weak<Text> text;
    /// The backing; its enabled flag is what this sets.
    Weak<Graphic> backing;

    void LateUpdate() override;
};

}  // namespace sb
