#pragma once

#include <functional>
#include <string>
#include <vector>

#include "canvas.h"

namespace sb::art {

/// One picture the generator writes: `name`.png, `width` x `height` pixels.
struct SpritePage {
    std::string name;
    int width;
    int height;
    std::function<void(Canvas&)> draw;
    /// Pixels from each edge that keep their size when a UI image stretches the sprite (0:
    /// plain stretching); written to slices.txt beside the pictures.
    int sliceBorder = 0;
};

/// Every starter sprite. Art is drawn at 64 pixels per world unit, centred on its pivot, and
/// faces +x (to the right), so a rotation by the aim angle points it along the aim.
std::vector<SpritePage> StarterSprites();

}  // namespace sb::art
