#pragma once

#include <string>

#include "platform/ui/graphic.h"

namespace sb {

/// A picture that is not a sprite (a video's current frame), drawn over the widget's rectangle.
class RawImage : public Graphic {
  public:
    /// Name of the picture; its owner (for example the video player) decides what it means.
    std::string texture;
    /// Bumped by whoever changes the picture's content under the same name, so that a
    /// drawing back end knows to upload it again.
    int textureVersion = 0;

    void SetTexture(std::string name) {
        texture = std::move(name);
        ++textureVersion;
    }
};

}  // namespace sb
