/*
 * Opens the decoding module once per process and routes the static VideoDecoder functions through
 * its table. OpenInBackground may start the opening early on another thread; Get starts it if
 * nobody has, then waits for the result. Both meet in one Opening object, so a failure is shared
 * as well and is not retried.
 */
#include "platform/video/video_codecs.h"

#include <future>
#include <mutex>

#include "platform/core/shared_module.h"

namespace sb {
namespace {

// A null table means that the module did not open, and the error then says why.
struct Opened {
    const VideoCodecTable* table = nullptr;
    std::string error;
};

Opened OpenModule() {
    Opened opened;
    opened.table = SharedModule::OpenTable<VideoCodecTable>(VideoCodecs::kModuleFile,
                                                            VideoCodecs::kEntry, &opened.error);
    return opened;
}

/// The one opening, shared by whoever asks first; a future so that a background opening
/// and a decoder that cannot wait for it meet on the same result.
class Opening {
  public:
    void Start(std::launch how) {
        std::lock_guard<std::mutex> lock(mutex_);
        // The first caller's launch policy wins, since a valid result is never replaced.
        if (!result_.valid()) result_ = std::async(how, OpenModule).share();
    }
    const Opened& Wait() {
        // Deferred, the opening runs inside get() on the calling thread. If a background opening
        // was started before, this does nothing and get() blocks until that one ends. The lock is
        // released before the wait, so it is not held during a slow opening.
        Start(std::launch::deferred);
        return result_.get();
    }

  private:
    std::mutex mutex_;
    std::shared_future<Opened> result_;
};

Opening& TheOpening() {
    static Opening opening;
    return opening;
}

}  // namespace

void VideoCodecs::OpenInBackground() {
    TheOpening().Start(std::launch::async);
}

const VideoCodecTable* VideoCodecs::Get(std::string* error) {
    const Opened& opened = TheOpening().Wait();
    // The error is written only on failure, and the caller may pass null for it.
    if (!opened.table && error) *error = opened.error;
    return opened.table;
}

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::filesystem::path& file,
                                                 std::string& error) {
    const VideoCodecTable* codecs = VideoCodecs::Get(&error);
    if (!codecs) {
        error = "video decoding is not available: " + error;
        return nullptr;
    }
    return codecs->open(file, error);
}

std::vector<int16_t> VideoDecoder::DecodeSound(const std::filesystem::path& file, int sampleRate,
                                               std::string& error) {
    const VideoCodecTable* codecs = VideoCodecs::Get(&error);
    if (!codecs) {
        error = "video decoding is not available: " + error;
        return {};
    }
    return codecs->decodeSound(file, sampleRate, error);
}

int64_t VideoDecoder::CountSound(const std::filesystem::path& file, int sampleRate,
                                 std::string& error) {
    const VideoCodecTable* codecs = VideoCodecs::Get(&error);
    if (!codecs) {
        error = "video decoding is not available: " + error;
        // 0 and not -1, because VideoClip::Sound takes a negative count as a cue to decode the
        // whole track, which would fail for the same reason.
        return 0;
    }
    return codecs->countSound(file, sampleRate, error);
}

}  // namespace sb
