#pragma once

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace sb {

class RawImage;
class VideoPlayer;

/// Plays its video player's clip into an image widget as soon as it is enabled, logging its
/// progress each frame. A player with no clip, or a clip that does not decode, is reported in
/// one warning and nothing is shown.
class VideoManager : public Component {
  public:
    VideoPlayer* videoPlayer = nullptr;
    RawImage* rawImage = nullptr;

    void OnEnable() override;
    /// The playback routine.
    Routine PlayVideo();
    /// The player's way past the clip (the screen's Skip button, Escape, the pad's B): the
    /// cutscene showing it ends as if played through; a clip shown outside a cutscene stops
    /// and its screen hides.
    void SkipVideo();
};

}  // namespace sb
