// Draws the story's video clips and encodes them with the ffmpeg program (authoring time only;
// the game decodes the committed files with FFmpeg's libraries):
//   videogen [OUTPUT_FOLDER]      the story clips (default assets/video)
//   videogen --test FOLDER        the small clip the video tests decode
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "film.h"
#include "story_reels.h"

namespace {

namespace fs = std::filesystem;
using sb::film::Reel;

// Calls the reel's sound once per sample time, interleaves left and right, and writes a 44-byte
// header before the data. Numbers go out in the machine's byte order, so this needs a
// little-endian host, as WAV is.
void WriteWav(const fs::path& file, const Reel& reel) {
    const int frames = static_cast<int>(reel.seconds * reel.sampleRate);
    std::vector<int16_t> samples(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const auto [left, right] = reel.sound(static_cast<float>(i) / reel.sampleRate);
        // Clamping comes before the cast because converting a float outside the int16_t range is
        // undefined. The factor 32000 stays a little under the limit of 32767.
        samples[i * 2] = static_cast<int16_t>(std::clamp(left, -1.0f, 1.0f) * 32000);
        samples[i * 2 + 1] = static_cast<int16_t>(std::clamp(right, -1.0f, 1.0f) * 32000);
    }
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // Two bytes per sample: 18 seconds at 44100 Hz make 793800 stereo pairs and 3175200 bytes.
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // Counts all that follows this field: the other 36 header bytes plus the samples.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    // Format 1 is plain PCM; the next field is the channel count.
    u16(1);
    u16(2);
    u32(static_cast<uint32_t>(reel.sampleRate));
    // Bytes per second: each stereo pair takes 2 channels times 2 bytes.
    u32(static_cast<uint32_t>(reel.sampleRate * 4));
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

// Pictures go to ffmpeg through its standard input, so the sound has to come from a temporary
// file, complete before ffmpeg starts.
bool Encode(const Reel& reel, const fs::path& folder, const fs::path& sprites,
            const std::string& font) {
    const fs::path sound = fs::temp_directory_path() / ("videogen_" + reel.name + ".wav");
    WriteWav(sound, reel);
    const fs::path out = folder / (reel.name + ".webm");
    // Raw video has no header, so size, pixel format and rate given here must match what Frame
    // produces. The -g value asks for a key picture at least every 4 seconds, 96 pictures at 24 a
    // second.
    const std::string command =
        "ffmpeg -y -loglevel error -f rawvideo -pix_fmt rgba -s " + std::to_string(reel.width) +
        "x" + std::to_string(reel.height) + " -r " + std::to_string(reel.fps) + " -i - -i '" +
        sound.string() + "' -t " + std::to_string(reel.seconds) + " -c:v libvpx -b:v " +
        reel.bitrate + " -crf 32 -auto-alt-ref 0 -g " + std::to_string(reel.fps * 4) +
        " -c:a libvorbis -q:a " + reel.soundQuality + " '" + out.string() + "'";
    FILE* pipe = popen(command.c_str(), "w");
    if (!pipe) {
        std::fprintf(stderr, "videogen: cannot run ffmpeg\n");
        return false;
    }
    sb::film::Frame frame(reel.width, reel.height, sprites, font);
    // Rounded, because a float product such as 5.4 * 10 could land just under 54 and lose a
    // picture if cut off.
    const int count = static_cast<int>(std::lround(reel.seconds * reel.fps));
    // Four bytes a pixel and no padding between rows, so the picture goes out in one write: 921600
    // bytes at 640x360.
    const size_t bytes = static_cast<size_t>(reel.width) * reel.height * 4;
    for (int i = 0; i < count; ++i) {
        reel.draw(frame, static_cast<float>(i) / reel.fps);
        if (std::fwrite(frame.Pixels(), 1, bytes, pipe) != bytes) break;
    }
    // Closes ffmpeg's input and waits for it to finish. Only then may the sound file be removed
    // and the clip's size be read.
    const int status = pclose(pipe);
    fs::remove(sound);
    if (status != 0) {
        std::fprintf(stderr, "videogen: ffmpeg failed on %s\n", reel.name.c_str());
        return false;
    }
    std::printf("%s: %dx%d, %.1f s, %ju bytes\n", out.c_str(), reel.width, reel.height,
                reel.seconds, static_cast<uintmax_t>(fs::file_size(out)));
    return true;
}

// Prefers the bold face; an empty result makes main stop before any drawing.
std::string FindFont() {
    for (const char* file : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {
        if (fs::exists(file)) return file;
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    const bool test = argc > 1 && std::strcmp(argv[1], "--test") == 0;
    const fs::path folder = test ? (argc > 2 ? argv[2] : "tests/platform/video/clips")
                                 : (argc > 1 ? argv[1] : "assets/video");
    const fs::path sprites = "assets/sprites";
    if (!fs::exists(sprites)) {
        std::fprintf(stderr, "videogen: run it from the source folder (needs assets/sprites)\n");
        return 1;
    }
    const std::string font = FindFont();
    if (font.empty()) {
        std::fprintf(stderr, "videogen: no DejaVu font (fonts-dejavu-core)\n");
        return 1;
    }
    // No SDL subsystem is requested, since drawing happens in memory without a window. IMG_Init
    // returns the formats it has ready, so here 0 means failure, unlike the other two.
    if (SDL_Init(0) != 0 || TTF_Init() != 0 || IMG_Init(IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "videogen: SDL: %s\n", SDL_GetError());
        return 1;
    }
    fs::create_directories(folder);
    bool ok = true;
    for (const Reel& reel : test ? sb::film::TestReels() : sb::film::StoryReels())
        ok = Encode(reel, folder, sprites, font) && ok;
    // Each Frame is gone by now, as it lives inside Encode; its fonts have to be closed before
    // TTF_Quit.
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
    return ok ? 0 : 1;
}
