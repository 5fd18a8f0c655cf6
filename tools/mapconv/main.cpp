// mapconv: converts the text maps of assets/maps into the level scenes of assets/scenes.
//
//   mapconv MAPS_DIR SCENES_DIR            write every scene
//   mapconv --check MAPS_DIR SCENES_DIR    exit 1 when a committed scene differs from its map
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "level_map.h"
#include "scene_writer.h"

namespace fs = std::filesystem;

namespace {

// Binary mode leaves line endings as they are, so the text compared under --check is byte for byte
// what a normal run wrote.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int Usage() {
    std::fprintf(stderr, "usage: mapconv [--check] MAPS_DIR SCENES_DIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool check = !args.empty() && args[0] == "--check";
    if (check) args.erase(args.begin());
    if (args.size() != 2) return Usage();
    const fs::path maps = args[0];
    const fs::path scenes = args[1];
    std::error_code error;
    if (!fs::is_directory(maps, error)) {
        std::fprintf(stderr, "mapconv: no maps folder %s\n", maps.c_str());
        return 2;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(maps))
        if (entry.path().extension() == ".txt") files.push_back(entry.path());
    // Directory iteration has no defined order; sorting fixes the order of the messages and which
    // bad map stops the run first.
    std::sort(files.begin(), files.end());

    int stale = 0;
    for (const fs::path& file : files) {
        std::string scene;
        std::string name;
        // The first map that fails to parse or convert ends the whole run with 1. Scenes already
        // written for earlier files stay on disk.
        try {
            const auto map = sb::mapconv::ParseLevelMap(ReadFile(file), file.filename().string());
            name = map.name;
            scene = sb::mapconv::WriteLevelScene(map);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "mapconv: %s\n", e.what());
            return 1;
        }
        // The scene takes its name from the parsed map, not directly from the path.
        const fs::path out = scenes / (name + ".json");
        if (check) {
            // The existence test comes first so that a scene not yet generated counts as stale
            // too.
            if (!fs::exists(out) || ReadFile(out) != scene) {
                std::fprintf(stderr, "mapconv: %s is not up to date with %s\n", out.c_str(),
                             file.c_str());
                ++stale;
            }
            // A check goes on past a stale scene, so one run lists them all and writes none.
            continue;
        }
        std::ofstream(out, std::ios::binary) << scene;
        std::printf("mapconv: %s -> %s\n", file.c_str(), out.c_str());
    }
    if (stale) std::fprintf(stderr, "mapconv: run mapconv %s %s\n", maps.c_str(), scenes.c_str());
    // Exit codes: 0 when done or up to date, 1 for a bad map or a stale scene, 2 for wrong
    // arguments or no maps folder.
    return stale ? 1 : 0;
}
