// Feeds arbitrary bytes to the WAV header reader, then plays what it accepts through a scene's
// sound source, looping, for a few frames. An accepted clip must describe a playable sound.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "fuzz_assets.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"

namespace {

// The function-local static is built on the first call and then serves each later input in the
// process, so inputs share one folder.
sb::fuzz::TemporaryAssets& Folder() {
    static sb::fuzz::TemporaryAssets folder(false);
    return folder;
}

using sb::fuzz::Fail;

void CheckClip(const sb::AudioClip& clip, size_t fileSize) {
    if (clip.SampleRate() <= 0 || clip.Channels() <= 0) Fail("no sample rate or channels");
    // Zero passes, so a clip without samples counts as accepted. NaN would slip past the
    // comparison alone, hence the finite test.
    if (!std::isfinite(clip.Length()) || clip.Length() < 0.0f) Fail("bad length");
    // A sample frame takes at least one byte, so a 50-byte file reporting 1000 frames means a size
    // in the header was believed over the data present.
    if (clip.SampleFrames() > fileSize) Fail("more sample frames than bytes");
}

void Play(std::string_view bytes) {
    // Both files must exist before LoadScene, since the scene finds the clip by its name, "fuzz".
    Folder().Write("audio/fuzz.wav", bytes);
    Folder().Write("scenes/Fuzz.json", R"({"objects": [
        {"name": "Speaker", "components": [
            {"type": "AudioSource", "clip": "fuzz", "loop": true, "playOnAwake": true}]}]})");
    auto engine = Folder().MakeEngine();
    if (!engine->LoadScene("Fuzz")) Fail("a clip the reader accepts breaks its scene");
    sb::fuzz::RunFrames(*engine, 2);
    auto* source = engine->FindObjectOfType<sb::AudioSource>();
    if (!source || !source->clip) Fail("a clip the reader accepts does not load from a file");
    source->PlayOneShot(source->clip, 0.5f);
    sb::fuzz::RunFrames(*engine, 3, 0.7f);
    const float time = source->Time();
    if (!std::isfinite(time) || time < 0.0f) Fail("bad playing time");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const auto clip = sb::AudioClip::FromWav("fuzz", std::span<const uint8_t>(data, size), error);
    if (!clip) {
        if (error.empty()) Fail("a rejected file gave no reason");
        return 0;
    }
    CheckClip(*clip, size);
    // The clip parsed from memory is only inspected; Play has the engine load the same bytes again
    // from disk.
    Play(sb::fuzz::AsText(data, size));
    return 0;
}
