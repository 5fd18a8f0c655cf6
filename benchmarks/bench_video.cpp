// Video: decoding the story's opening clip (640x360 VP8) a picture at a time, converting it for
// drawing, and whole drawn frames with it full screen on the software renderer; opening the clip
// with the decoder against checking the facts a headless run plays it from.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/sdl/window_program.h"
#include "platform/video/clip_facts.h"
#include "platform/video/video_decoder.h"
#include "platform/video/video_player.h"

namespace sb {
namespace {

const std::filesystem::path kClip =
    std::filesystem::path(STRAINBREAKER_SOURCE_DIR) / "assets/video/Opening.webm";

std::unique_ptr<VideoDecoder> OpenClip(benchmark::State& state) {
    std::string error;
    auto decoder = VideoDecoder::Open(kClip, error);
    if (!decoder) state.SkipWithError(error.c_str());
    return decoder;
}

void NextPicture(VideoDecoder& decoder) {
    if (!decoder.DecodeNext()) decoder.Rewind();
}

void BM_DecodePicture(benchmark::State& state) {
    auto decoder = OpenClip(state);
    if (!decoder) return;
    for (auto _ : state) NextPicture(*decoder);
}
BENCHMARK(BM_DecodePicture)->Unit(benchmark::kMillisecond);

/// Opening the clip with the decoder (its module already loaded): the file's header, its streams
/// and its first picture.
void BM_OpenClipWithDecoder(benchmark::State& state) {
    for (auto _ : state) {
        auto decoder = OpenClip(state);
        if (!decoder) return;
        benchmark::DoNotOptimize(decoder.get());
    }
}
BENCHMARK(BM_OpenClipWithDecoder)->Unit(benchmark::kMillisecond);

/// What a headless run does instead: reads the facts beside the clip and checks them against
/// the clip's bytes (hashed a piece at a time).
void BM_CheckClipFacts(benchmark::State& state) {
    for (auto _ : state) {
        std::string why;
        auto facts = ClipFacts::Find(kClip, why);
        if (!facts) {
            state.SkipWithError(why.c_str());
            return;
        }
        benchmark::DoNotOptimize(facts.get());
    }
}
BENCHMARK(BM_CheckClipFacts)->Unit(benchmark::kMillisecond);

void BM_DecodeAndConvertPicture(benchmark::State& state) {
    auto decoder = OpenClip(state);
    if (!decoder) return;
    std::vector<uint8_t> pixels;
    for (auto _ : state) {
        NextPicture(*decoder);
        decoder->CopyPixels(pixels);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_DecodeAndConvertPicture)->Unit(benchmark::kMillisecond);

/// One engine frame (1/24 s, so each shows a new picture) drawn offscreen at 1280x720 with the
/// clip playing full screen: decoding, conversion, the texture upload and the drawing. With
/// `playing` false the video stands still, which gives the cost of the drawing alone.
void DrawnFrames(benchmark::State& state, bool playing) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Log::SetEcho(false);
    const auto folder = std::filesystem::temp_directory_path() / "strainbreaker_bench_video";
    std::filesystem::create_directories(folder / "assets/scenes");
    std::filesystem::create_directories(folder / "assets/video");
    std::filesystem::copy_file(kClip, folder / "assets/video/Opening.webm",
                               std::filesystem::copy_options::overwrite_existing);
    FILE* scene = std::fopen((folder / "assets/scenes/Cinema.json").c_str(), "w");
    std::fputs(R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "Projector", "components": [{"type": "VideoPlayer", "clip": "Opening",
        "targetTexture": "screen", "isLooping": true}]},
      {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
        {"name": "Screen", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1]},
          {"type": "RawImage", "texture": "screen"}]}]}]})",
               scene);
    std::fclose(scene);
    EngineConfig config;
    config.assetsFolder = folder / "assets";
    config.dataFolder = folder / "data";
    Engine engine(config);
    std::string error;
    if (!WindowProgram::Attach(engine, true, false, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine.LoadScene("Cinema");
    for (int i = 0; i < 3; ++i) engine.Frame(1.0f / 24);
    auto* player = engine.FindObjectOfType<VideoPlayer>();
    player->Play();
    for (int i = 0; i < 3; ++i) engine.Frame(1.0f / 24);
    if (!playing) player->Pause();
    for (auto _ : state) engine.Frame(1.0f / 24);
    std::filesystem::remove_all(folder);
}

void BM_DrawnFrameWithVideoPlaying(benchmark::State& state) {
    DrawnFrames(state, true);
}
BENCHMARK(BM_DrawnFrameWithVideoPlaying)->Unit(benchmark::kMillisecond);

void BM_DrawnFrameWithVideoStill(benchmark::State& state) {
    DrawnFrames(state, false);
}
BENCHMARK(BM_DrawnFrameWithVideoStill)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sb
