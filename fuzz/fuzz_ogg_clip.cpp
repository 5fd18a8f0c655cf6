// Feeds arbitrary bytes to the Ogg Vorbis clip reader as a music file, then plays what it
// accepts on a scene's music source, through a pause, for a few frames. An accepted clip must
// describe a playable sound.
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz_assets.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"

namespace {

sb::fuzz::TemporaryAssets& Folder() {
    static sb::fuzz::TemporaryAssets folder(false);
    return folder;
}

using sb::fuzz::Fail;

void CheckClip(const sb::AudioClip& clip) {
    if (clip.SampleRate() <= 0 || clip.Channels() <= 0) Fail("no sample rate or channels");
    if (!std::isfinite(clip.Length()) || clip.Length() <= 0.0f) Fail("bad length");
}

void Play() {
    Folder().Write("scenes/Fuzz.json", R"({"objects": [
        {"name": "Radio", "components": [
            {"type": "AudioSource", "clip": "fuzz", "music": true, "playOnAwake": true}]}]})");
    auto engine = Folder().MakeEngine();
    if (!engine->LoadScene("Fuzz")) Fail("a clip the reader accepts breaks its scene");
    sb::fuzz::RunFrames(*engine, 2);
    auto* source = engine->FindObjectOfType<sb::AudioSource>();
    if (!source || !source->clip) Fail("a clip the reader accepts does not load from a file");
    engine->Time().timeScale = 0.0f;
    sb::fuzz::RunFrames(*engine, 2, 0.5f);
    const float time = source->Time();
    if (!std::isfinite(time) || time < 0.0f) Fail("bad playing time");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file = Folder().Write("audio/music/fuzz.ogg", sb::fuzz::AsText(data, size));
    std::string error;
    const auto clip = sb::AudioClip::LoadOgg("fuzz", file, error);
    if (!clip) {
        if (error.empty()) Fail("a rejected file gave no reason");
        return 0;
    }
    CheckClip(*clip);
    Play();
    return 0;
}
