// Feeds arbitrary bytes to the preference store as its file. Loading must never throw; a file
// it calls damaged must be moved aside and give an empty store; whatever it keeps must be
// written back in a form that a second load reads without complaint and unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz_assets.h"
#include "platform/core/log.h"
#include "platform/core/preference_store.h"

namespace {

sb::fuzz::TemporaryAssets& Folder() {
    static sb::fuzz::TemporaryAssets folder(false);
    return folder;
}

using sb::fuzz::Fail;

constexpr const char* kProbe = "fuzz probe";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path folder = Folder().Data();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    const std::filesystem::path file = folder / "prefs.json";
    sb::fuzz::WriteFile(file, sb::fuzz::AsText(data, size));

    sb::LogCapture log;
    sb::PreferenceStore first(file);
    const bool damaged = log.Count(sb::LogLevel::Error) > 0;
    if (damaged) {
        if (std::filesystem::exists(file)) Fail("a damaged file was not moved aside");
        if (!std::filesystem::exists(folder / "prefs.json.damaged"))
            Fail("a damaged file was not kept");
        if (first.HasKey(kProbe)) Fail("a damaged file left values behind");
    }
    // Writes everything it kept back to the file.
    const int probe = first.GetInt(kProbe, 7) + 1;
    first.SetInt(kProbe, probe);
    log.Clear();
    sb::PreferenceStore second(file);
    if (log.Count(sb::LogLevel::Error) > 0) Fail("a file the store wrote did not load again");
    if (second.GetInt(kProbe) != probe) Fail("a value did not survive a write and a load");
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
