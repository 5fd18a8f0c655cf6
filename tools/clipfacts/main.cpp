// clipfacts: writes the facts of each video clip in a folder (NAME.webm.facts beside
// NAME.webm), as the decoder reads the clip, so that headless runs play it without the decoder.
//
//   clipfacts VIDEO_DIR            write the facts of every clip that lacks them or has others
//   clipfacts --check VIDEO_DIR    write nothing; exit 1 when any clip's facts are not the ones
//                                  the decoder reads now
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/safe_file.h"
#include "platform/video/clip_facts.h"
#include "platform/video/video_clip.h"

namespace fs = std::filesystem;

namespace {

int Usage() {
    std::fprintf(stderr, "usage: clipfacts [--check] VIDEO_DIR\n");
    return 2;
}

std::vector<fs::path> ClipsIn(const fs::path& folder) {
    std::vector<fs::path> clips;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const fs::path extension = entry.path().extension();
        if (entry.is_regular_file() && (extension == ".webm" || extension == ".ogv"))
            clips.push_back(entry.path());
    }
    std::sort(clips.begin(), clips.end());
    return clips;
}

std::string CommittedText(const fs::path& file) {
    std::error_code missing;
    if (!fs::exists(file, missing)) return {};
    try {
        return sb::SafeFile::Read(file, sb::ClipFacts::kMaxFileBytes);
    } catch (const std::exception&) {
        return {};
    }
}

/// 0 when the clip's facts are (now) as read; 1 when not, or the clip cannot be read.
int Update(const fs::path& clip, bool check) {
    std::string error;
    const auto facts = sb::ClipFacts::Record(clip, sb::VideoClip::kSoundRate, error);
    if (!facts) {
        std::fprintf(stderr, "clipfacts: %s: %s\n", clip.filename().c_str(), error.c_str());
        return 1;
    }
    const fs::path file = sb::ClipFacts::FileFor(clip);
    const std::string text = facts->Text();
    if (CommittedText(file) == text) return 0;
    if (check) {
        std::fprintf(stderr, "clipfacts: %s is missing or out of date (run clipfacts %s)\n",
                     file.filename().c_str(), clip.parent_path().c_str());
        return 1;
    }
    try {
        sb::SafeFile::Replace(file, text);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "clipfacts: %s\n", e.what());
        return 1;
    }
    std::printf("clipfacts: wrote %s (%zu pictures)\n", file.c_str(), facts->pictureTimes.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool check = !args.empty() && args[0] == "--check";
    if (check) args.erase(args.begin());
    if (args.size() != 1) return Usage();
    const fs::path folder = args[0];
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        std::fprintf(stderr, "clipfacts: no video folder %s\n", folder.c_str());
        return 2;
    }
    std::vector<fs::path> clips;
    try {
        clips = ClipsIn(folder);
    } catch (const fs::filesystem_error& e) {
        std::fprintf(stderr, "clipfacts: cannot list %s: %s\n", folder.c_str(),
                     e.code().message().c_str());
        return 2;
    }
    int failed = 0;
    for (const fs::path& clip : clips) failed += Update(clip, check);
    return failed == 0 ? 0 : 1;
}
