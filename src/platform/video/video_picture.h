#pragma once

namespace sb {

/// What a video shows now, for whoever draws it: the player that plays into a raw image
/// widget's texture name hands out its pixels (VideoPlayer::Pixels).
struct VideoPicture {
    /// Counts the pictures shown since preparing; -1 before the first.
    int frameIndex = -1;
    /// Bumped whenever the picture changes.
    int version = 0;
    int width = 0;
    int height = 0;
};

}  // namespace sb
