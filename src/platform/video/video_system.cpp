/*
 * Keeps opened clips in a map by name and the players in a list of weak references, which
 * ReadInput walks once a frame to tick those that are active. Lookups by texture name walk the
 * same list, so a destroyed player is no longer found even before its entry is removed.
 */
#include "platform/video/video_system.h"

#include "platform/core/engine.h"
#include "platform/services/asset_files.h"
#include "platform/video/video_codecs.h"
#include "platform/video/video_player.h"

namespace sb {

VideoClipHandle VideoSystem::LoadClip(std::string_view name, std::string& error) {
    if (auto it = clips_.find(name); it != clips_.end()) {
        if (!it->second->HasFailed()) return it->second;
        clips_.erase(it);
    }
    // A webm wins when both files exist. If it is found but does not open, the search ends with
    // null and the ogv is not tried.
    for (const char* extension : {"webm", "ogv"}) {
        const auto file = FindAssetFile(GetEngine(), "video", name, extension);
        if (!file) continue;
        VideoClipHandle clip = VideoClip::Open(std::string(name), *file, error);
        if (!clip) return nullptr;
        // The clip is read when first needed; where its pictures will be drawn, the decoding
        // module opens meanwhile.
        if (picturesDrawn_) VideoCodecs::OpenInBackground();
        clips_.emplace(std::string(name), clip);
        return clip;
    }
    error = "no video clip '" + std::string(name) + "' (assets/video/" + std::string(name) +
            ".webm or .ogv)";
    return nullptr;
}

const VideoPlayer* VideoSystem::FindPlayer(std::string_view texture) const {
    for (const Weak<VideoPlayer>& weak : players_) {
        // When two players share a target name, the one added first is returned.
        if (const VideoPlayer* player = weak.Get(); player && player->Texture() == texture)
            return player;
    }
    return nullptr;
}

const VideoPicture* VideoSystem::FindPicture(std::string_view texture) const {
    const VideoPlayer* player = FindPlayer(texture);
    return player ? &player->Picture() : nullptr;
}

std::string VideoSystem::NewTextureName(const std::string& owner) {
    return "video:" + owner + ":" + std::to_string(++texturesMade_);
}

void VideoSystem::ReadInput() {
    const GameTime& time = GetEngine().Time();
    // Players may start or stop others from their events; go over those live now.
    const std::vector<Weak<VideoPlayer>> pass = players_;
    // Each reference is resolved at its turn, so a player destroyed or disabled by an earlier
    // one's event is skipped. One added during the pass first ticks next frame.
    for (const Weak<VideoPlayer>& weak : pass) {
        if (VideoPlayer* player = weak.Get(); player && player->IsActiveAndEnabled())
            player->Tick(time.deltaTime, time.frameCount);
    }
}

void VideoSystem::Add(VideoPlayer& player) {
    // Adding sweeps out dead entries but does not look for duplicates: a player listed twice would
    // tick twice a frame.
    std::erase_if(players_, [](const Weak<VideoPlayer>& p) { return !p; });
    players_.emplace_back(&player);
}

void VideoSystem::Remove(VideoPlayer& player) {
    std::erase_if(players_, [&](const Weak<VideoPlayer>& p) { return !p || p.Get() == &player; });
}

}  // namespace sb
