// Feeds arbitrary bytes to the video clip reader as a video file, then plays what it accepts on
// a scene's video player with its sound sent to an audio source, looping, and takes its
// pictures' pixels. A rejected file must give a reason; an accepted one must play without fault.
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz_assets.h"
#include "platform/core/engine.h"
#include "platform/video/video_clip.h"
#include "platform/video/video_player.h"

namespace {

sb::fuzz::TemporaryAssets& Folder() {
    static sb::fuzz::TemporaryAssets folder(false);
    return folder;
}

using sb::fuzz::Fail;

void CheckPicture(const sb::VideoPlayer& player) {
    const sb::VideoPicture& picture = player.Picture();
    const size_t expected =
        picture.frameIndex < 0 ? 0 : static_cast<size_t>(picture.width) * picture.height * 4;
    const size_t got = player.Pixels().size();
    if (picture.frameIndex >= 0 && got != expected) Fail("pixels do not match the picture size");
}

void Play() {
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
    CheckPicture(*player);
    player->Pause();
    sb::fuzz::RunFrames(*engine, 1);
    player->Play();
    sb::fuzz::RunFrames(*engine, 2, 20.0f);
    CheckPicture(*player);
    if (!std::isfinite(player->Time())) Fail("bad playing time");
    player->Stop();
    sb::fuzz::RunFrames(*engine, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file = Folder().Write("video/Fuzz.webm", sb::fuzz::AsText(data, size));
    std::string error;
    const auto clip = sb::VideoClip::Load("Fuzz", file, error);
    if (!clip) {
        if (error.empty()) Fail("a rejected file gave no reason");
        return 0;
    }
    if (clip->Width() <= 0 || clip->Height() <= 0 || !(clip->Length() > 0))
        Fail("an accepted clip has no size or length");
    Play();
    return 0;
}
