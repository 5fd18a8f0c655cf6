// savetool: inspect and write save files.
//   savetool dump FILE             prints the save as JSON
//   savetool write JSON_FILE FILE  writes a save from such JSON
// Bad input: one line on standard error, exit code 1.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/nrbf/nrbf_error.h"
#include "save_json.h"
#include "state/player_save_state_codec.h"

namespace {

constexpr const char* kUsage = "usage: savetool dump FILE | savetool write JSON_FILE FILE";

int Fail(const std::string& message) {
    std::cerr << "savetool: " << message << "\n";
    return 1;
}

bool ReadFile(const std::string& path, std::string& contents) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    contents.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

int Dump(const std::string& path) {
    std::string contents;
    if (!ReadFile(path, contents)) return Fail(path + ": cannot be read");
    const std::vector<uint8_t> bytes(contents.begin(), contents.end());
    try {
        const auto state = sb::PlayerSaveStateCodec::Decode(bytes);
        std::cout << (state ? sb::savetool::ToJson(*state) : "null") << "\n";
        return 0;
    } catch (const sb::nrbf::NrbfError& e) {
        return Fail(path + ": not a readable save: " + e.what());
    }
}

int Write(const std::string& jsonPath, const std::string& path) {
    std::string text;
    if (!ReadFile(jsonPath, text)) return Fail(jsonPath + ": cannot be read");
    std::string error;
    const auto state = sb::savetool::FromJson(text, error);
    if (!state) return Fail(jsonPath + ": " + error);
    const std::vector<uint8_t> bytes = sb::PlayerSaveStateCodec::Encode(*state);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) return Fail(path + ": cannot be written");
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
