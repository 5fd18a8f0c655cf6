/*
 * Prepares a clip, shows it in an image widget and lets the player skip it. Enabling the component
 * starts a routine that polls the video player once a frame, first until it is prepared and then
 * until it stops playing. The image stays hidden until there is a texture to show.
 */
#include "level/video_manager.h"

#include <cmath>
#include <string>

#include "level/cut_scene_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/scene/type_builder.h"
#include "platform/ui/raw_image.h"
#include "platform/video/video_player.h"

namespace sb {

SB_REGISTER_COMPONENT(VideoManager) {
    type.Field(SB_FIELD(videoPlayer))
        .Field(SB_FIELD(rawImage))
        .Operation("SkipVideo", &VideoManager::SkipVideo);
}

// Hides the image first, so nothing left from an earlier showing is visible while the clip
// prepares.
void VideoManager::OnEnable() {
    if (rawImage) rawImage->SetEnabled(false);
    StartRoutine(PlayVideo());
}

Routine VideoManager::PlayVideo() {
    if (!videoPlayer) {
        Log::Warning("Video on '" + GetObject().name + "' has no video player");
        co_return;
    }
    videoPlayer->playOnAwake = false;
    videoPlayer->source = VideoSource::VideoClip;
    videoPlayer->audioOutputMode = VideoAudioOutputMode::AudioSource;
    // An audio source already assigned is kept; otherwise the one beside the video player is used.
    if (!videoPlayer->audioSource)
        videoPlayer->SetTargetAudioSource(videoPlayer->GetComponent<AudioSource>());
    videoPlayer->Prepare();
    while (!videoPlayer->IsPrepared()) {
        // Without this check a clip that fails would never become prepared and the loop would go
        // on for good.
        if (videoPlayer->HasFailed()) {
            Log::Warning("Video cannot play: " + videoPlayer->Error());
            co_return;
        }
        Log::Info("Preparing Video");
        co_await Wait::NextFrame();
    }
    Log::Info("Done Preparing Video");
    if (rawImage) rawImage->SetTexture(videoPlayer->Texture());
    videoPlayer->Play();
    if (rawImage) rawImage->SetEnabled(true);
    Log::Info("Playing Video");
    while (videoPlayer->IsPlaying()) {
        // Whole seconds are logged: 3.9 is written as 3.
        Log::Warning("Video Time: " +
                     std::to_string(static_cast<long long>(std::floor(videoPlayer->Time()))));
        co_await Wait::NextFrame();
    }
    Log::Info("Done Playing Video");
}

void VideoManager::SkipVideo() {
    if (videoPlayer) videoPlayer->Stop();
    // Videos play inside cutscenes, whose timelines hide their screens again at the end.
    for (CutSceneController* cutscene : GetEngine().FindObjectsOfType<CutSceneController>()) {
        if (cutscene->IsPlaying()) cutscene->SkipCutScene();
    }
    // Skipping a cutscene may already have hidden this object, hence the check.
    if (GetObject().ActiveSelf()) GetObject().SetActive(false);
}

}  // namespace sb
