#pragma once

#include <string>

namespace sb {

/// What a video shows now, for whoever draws a picture by name (a raw image widget whose
/// texture is the player's Texture()).
struct VideoPicture {
    /// The sprite of the current frame; empty before the first frame.
    std::string frame;
    /// Bumped whenever the frame changes.
    int version = 0;
    int width = 0;
    int height = 0;
};

}  // namespace sb
