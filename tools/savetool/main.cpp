// savetool: inspect and write save files.
//   savetool dump FILE             prints the save as JSON
//   savetool write JSON_FILE FILE  writes a save from such JSON
// Bad input: one line on standard error, exit code 1.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "platform/core/safe_file.h"
#include "platform/nrbf/nrbf_error.h"
#include "save_json.h"
#include "state/player_save_state_codec.h"

namespace {

constexpr const char* kUsage = "usage: savetool dump FILE | savetool write JSON_FILE FILE";

int Fail(const std::string& message) {
    std::cerr << "savetool: " << message << "\n";
    return 1;
}

/// Larger than any real save or its JSON: a bigger file (or an endless one such as /dev/zero)
/// is refused rather than read.
constexpr std::uintmax_t kMaxInputBytes = 1 << 20;

int Dump(const std::string& path) {
    try {
        const std::string contents = sb::SafeFile::Read(path, kMaxInputBytes);
        const std::vector<uint8_t> bytes(contents.begin(), contents.end());
        const auto state = sb::PlayerSaveStateCodec::Decode(bytes);
        std::cout << (state ? sb::savetool::ToJson(*state) : "null") << "\n";
        return 0;
    } catch (const sb::nrbf::NrbfError& e) {
        return Fail(path + ": not a readable save: " + e.what());
    } catch (const std::exception& e) {
        return Fail(path + ": " + e.what());
    }
}

int Write(const std::string& jsonPath, const std::string& path) {
    std::string text;
    try {
        text = sb::SafeFile::Read(jsonPath, kMaxInputBytes);
    } catch (const std::exception& e) {
        return Fail(jsonPath + ": " + e.what());
    }
    std::string error;
    std::vector<std::string> warnings;
    const auto state = sb::savetool::FromJson(text, error, warnings);
    if (!state) return Fail(jsonPath + ": " + error);
    for (const std::string& warning : warnings)
        std::cerr << "savetool: warning: " << warning << "\n";
    const std::vector<uint8_t> bytes = sb::PlayerSaveStateCodec::Encode(*state);
    try {
        // As the game saves: a kill or a full disk leaves the old save whole.
        sb::SafeFile::Replace(
            path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const std::exception& e) {
        return Fail(path + ": cannot be written: " + e.what());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << kUsage << "\n";
        return 0;
    }
    if (args.size() == 2 && args[0] == "dump") return Dump(args[1]);
    if (args.size() == 3 && args[0] == "write") return Write(args[1], args[2]);
    return Fail(args.empty() ? std::string(kUsage) : "bad arguments; " + std::string(kUsage));
}
