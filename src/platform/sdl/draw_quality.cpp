/*
 * Maps a quality level to drawing settings, clamping it first: -1 gives level 0's and 7 gives
 * level 3's.
 */
#include "platform/sdl/draw_quality.h"

#include <algorithm>

namespace sb {

DrawQuality DrawQuality::ForLevel(int level) {
    switch (std::clamp(level, 0, 3)) {
        case 0:
            return {false, 4, false, false};
        case 1:
            return {false, 2, true, false};
        case 2:
            return {true, 1, true, false};
        default:
            return {true, 1, true, true};
    }
}

}  // namespace sb
