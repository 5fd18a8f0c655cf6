// Feeds arbitrary text to the scene loader as a scene file and as a template file, in an assets
// folder that also holds the game's own templates, animations and sounds. A rejected file must
// be a SceneError naming the file (anything else escaping LoadScene ends the run); an accepted
// one is played for a few frames.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "fuzz_assets.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {

sb::fuzz::TemporaryAssets& Folder() {
    static sb::fuzz::TemporaryAssets folder(true);
    return folder;
}

/// The game's components come from the libraries this target links; a scene placing every
/// real template must load, or the fuzzer would only ever see "unknown component type".
void CheckGameTemplatesLoad() {
    // A doorway's bench reminder wires its buttons to the doorway it is placed in.
    const std::map<std::string, std::string> placedIn = {
        {"BenchReminder",
         R"({"name": "Doorway", "components": [{"type": "Doorway"}], "children": [)"},
    };
    std::string objects;
    for (const auto& entry : std::filesystem::directory_iterator(Folder().Assets() / "templates")) {
        if (entry.path().extension() != ".json") continue;
        const std::string name = entry.path().stem().string();
        const std::string placed = R"({"template": ")" + name + R"("})";
        const auto holder = placedIn.find(name);
        objects += std::string(objects.empty() ? "" : ", ") +
                   (holder == placedIn.end() ? placed : holder->second + placed + "]}");
    }
    Folder().Write("scenes/AllTemplates.json", R"({"objects": [)" + objects + "]}");
    auto engine = Folder().MakeEngine();
    sb::LogCapture log;
    const bool loaded = engine->LoadScene("AllTemplates");
    Folder().Remove("scenes/AllTemplates.json");
    if (!loaded) {
        for (const sb::LogLine& line : log.Lines()) std::fprintf(stderr, "%s\n", line.text.c_str());
        std::fprintf(stderr, "fuzz: the game's templates do not load\n");
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    CheckGameTemplatesLoad();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto text = sb::fuzz::AsText(data, size);
    Folder().Write("scenes/Fuzz.json", text);
    Folder().Write("templates/Fuzz.json", text);
    auto engine = Folder().MakeEngine();
    sb::LogCapture log;
    if (engine->LoadScene("Fuzz")) {
        sb::fuzz::RunFrames(*engine, 3);
    } else if (!log.Contains(sb::LogLevel::Error, "Fuzz.json")) {
        std::fprintf(stderr, "fuzz: a rejected scene logged no error naming its file\n");
        std::abort();
    }
    // The same text as a template, copied into the running scene.
    if (auto made = engine->FindTemplate("Fuzz")) {
        engine->Instantiate(*made);
        sb::fuzz::RunFrames(*engine, 2);
    }
    return 0;
}
