#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/video/video_decoder.h"

namespace sb {

/// The decoding module's operations, as its entry hands them over.
struct VideoCodecTable {
    std::unique_ptr<VideoDecoder> (*open)(const std::filesystem::path& file, std::string& error);
    std::vector<int16_t> (*decodeSound)(const std::filesystem::path& file, int sampleRate,
                                        std::string& error);
    int64_t (*countSound)(const std::filesystem::path& file, int sampleRate, std::string& error);
};

/// The video decoding module (libsb_ffmpeg.so): FFmpeg and the hundred-odd codec, container
/// and network libraries it pulls in take longer to load than the rest of the program's start,
/// so they are a module of their own, opened when a video is first decoded. Where pictures are
/// drawn, the opening starts on a thread of its own (OpenInBackground) as soon as a scene
/// holding a clip loads, or from the program's start where a video is likely; a decoder then
/// waits only for what is left of it. Either way the game sees the same decoders. A headless
/// run whose clips have their facts beside them (ClipFacts) never opens it.
class VideoCodecs {
  public:
    static constexpr const char* kModuleFile = "libsb_ffmpeg.so";
    static constexpr const char* kEntry = "sb_video_codec_table";

    /// Starts opening the module on a thread of its own; does nothing once started. The
    /// thread ends by itself when the module is open (the process's end waits for it).
    static void OpenInBackground();
    /// The module's operations, waiting for a background opening or opening it now. Null,
    /// with `error` set, when it cannot be loaded; later calls give the same answer.
    static const VideoCodecTable* Get(std::string* error);
};

}  // namespace sb
