// Feeds arbitrary text to the timeline reader, then plays what it accepts in a scene whose
// objects the seed timelines name (with components whose operations they call, the timeline's
// own player among them). A rejected file must give a reason; an accepted one must play to
// its end without fault.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_assets.h"
#include "platform/core/engine.h"
#include "platform/timeline/timeline_asset.h"
#include "platform/timeline/timeline_player.h"

namespace {

sb::fuzz::TemporaryAssets& Folder() {
    static sb::fuzz::TemporaryAssets folder(false);
    return folder;
}

using sb::fuzz::Fail;

constexpr const char* kStage = R"({"objects": [
    {"name": "Boss", "active": false, "position": [0, 0, 5],
     "components": [{"type": "SpriteRenderer"}, {"type": "AudioSource"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Caption", "components": [{"type": "UiRect"}, {"type": "Text", "text": "..."}]}]},
    {"name": "Director", "children": [{"name": "Marker"}], "components": [
        {"type": "TimelinePlayer", "timeline": "Fuzz", "playOnAwake": true}]}
]})";

void CheckPlayer(const sb::TimelinePlayer& player) {
    if (!std::isfinite(player.Time()) || player.Time() < 0.0) Fail("bad playing time");
}

void Play(std::string_view text) {
    Folder().Write("timelines/Fuzz.json", text);
    Folder().Write("scenes/Fuzz.json", kStage);
    auto engine = Folder().MakeEngine();
    if (!engine->LoadScene("Fuzz")) Fail("a timeline the reader accepts breaks its scene");
    sb::fuzz::RunFrames(*engine, 8, 0.25f);
    auto* player = engine->FindObjectOfType<sb::TimelinePlayer>(true);
    if (!player || !player->timeline) Fail("an accepted timeline does not load");
    CheckPlayer(*player);
    player->Stop();
    player->Play();
    sb::fuzz::RunFrames(*engine, 2, 0.1f);
    player->Pause();
    sb::fuzz::RunFrames(*engine, 1);
    player->Play();
    sb::fuzz::RunFrames(*engine, 3, 30.0f);
    CheckPlayer(*player);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto text = sb::fuzz::AsText(data, size);
    std::string error;
    const auto timeline = sb::TimelineAsset::Parse("Fuzz", text, error);
    if (!timeline) {
        if (error.empty()) Fail("a rejected file gave no reason");
        return 0;
    }
    Play(text);
    return 0;
}
