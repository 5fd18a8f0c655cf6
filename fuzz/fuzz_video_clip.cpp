// Feeds arbitrary text to the video clip reader, then plays what it accepts on a scene's video
// player with its sound sent to an audio source, and asks for its pictures at times in and out
// of its length. A rejected file must give a reason; an accepted one must play without fault.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz_assets.h"
#include "platform/core/assets_folder.h"
#include "platform/core/engine.h"
#include "platform/video/video_clip.h"
#include "platform/video/video_player.h"

namespace {

sb::fuzz::TemporaryAssets& Folder() {
    static sb::fuzz::TemporaryAssets folder(false);
    return folder;
}

using sb::fuzz::Fail;

void CheckPictures(const sb::VideoClip& clip) {
    const double length = clip.Length();
    for (const double time : {-1.0, 0.0, length / 3, length, length * 2, 1e6}) {
        const int index = clip.FrameIndexAt(time);
        const int count = static_cast<int>(clip.Frames().size());
        if (index < (count ? 0 : -1) || index >= std::max(count, 1)) Fail("picture out of range");
        clip.FrameAt(time);
    }
}

void Play(std::string_view text) {
    Folder().Write("video/Fuzz.json", text);
    Folder().Write("scenes/Fuzz.json", R"({"objects": [
        {"name": "Projector", "components": [
            {"type": "VideoPlayer", "clip": "Fuzz", "audioSource": "Projector",
             "audioOutputMode": "AudioSource", "isLooping": true},
            {"type": "AudioSource"}]}]})");
    auto engine = Folder().MakeEngine();
    if (!engine->LoadScene("Fuzz")) Fail("a clip the reader accepts breaks its scene");
    sb::fuzz::RunFrames(*engine, 1);
    auto* player = engine->FindObjectOfType<sb::VideoPlayer>();
    if (!player || !player->clip) Fail("an accepted clip does not load");
    player->Play();
    sb::fuzz::RunFrames(*engine, 4, 0.4f);
    player->Pause();
    sb::fuzz::RunFrames(*engine, 1);
    player->Play();
    sb::fuzz::RunFrames(*engine, 2, 20.0f);
    if (!std::isfinite(player->Time())) Fail("bad playing time");
    player->Stop();
    sb::fuzz::RunFrames(*engine, 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The sound a clip may name; the seed clips name it.
    std::filesystem::create_directories(Folder().Assets() / "audio");
    std::filesystem::copy_file(sb::DefaultAssetsFolder() / "audio" / "ui_click.wav",
                               Folder().Assets() / "audio" / "score.wav");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto text = sb::fuzz::AsText(data, size);
    std::string error;
    const auto clip = sb::VideoClip::Parse("Fuzz", text, error);
    if (!clip) {
        if (error.empty()) Fail("a rejected file gave no reason");
        return 0;
    }
    CheckPictures(*clip);
    Play(text);
    return 0;
}
