#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine_service.h"
#include "platform/core/weak.h"
#include "platform/video/video_clip.h"
#include "platform/video/video_picture.h"

namespace sb {

class VideoPlayer;

/// Runs the video players at the start of each frame (before input and updates, so that what
/// a player reports stays the same through the whole frame) and keeps the clip files loaded.
class VideoSystem : public EngineService {
  public:
    explicit VideoSystem(Engine& engine) : EngineService(engine, ServiceRank::kVideo) {}

    /// A clip from assets/video/NAME.webm (or NAME.ogv), kept. Null, with `error` set, for an
    /// unknown name or a file that is no video container. The file is read when first needed
    /// (where pictures are drawn, the decoding module starts opening in the background now); a
    /// clip found not to decode is not kept, so a file fixed while the game runs is read again.
    VideoClipHandle LoadClip(std::string_view name, std::string& error);

    /// Whether a drawing back end takes the players' pixels. Off (headless, the default), a
    /// clip whose facts lie beside it never opens the decoding module.
    void SetPicturesDrawn(bool drawn) { picturesDrawn_ = drawn; }

    /// The picture a live player plays into under this name, or null.
    const VideoPicture* FindPicture(std::string_view texture) const;
    /// The live player that plays into this picture name, or null.
    const VideoPlayer* FindPlayer(std::string_view texture) const;

    /// A fresh picture name for a player that was given none.
    std::string NewTextureName(const std::string& owner);

    void ReadInput() override;

  private:
    friend class VideoPlayer;
    void Add(VideoPlayer& player);
    void Remove(VideoPlayer& player);

    std::map<std::string, VideoClipHandle, std::less<>> clips_;
    std::vector<Weak<VideoPlayer>> players_;
    int texturesMade_ = 0;
    bool picturesDrawn_ = false;
};

}  // namespace sb
