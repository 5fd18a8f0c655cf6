#include "platform/core/frame_end_writer.h"

#include <algorithm>
#include <fstream>
#include <utility>

namespace sb {

FrameEndWriter::~FrameEndWriter() {
    Flush();
}

void FrameEndWriter::Request(const std::filesystem::path& file, std::string bytes, Write write) {
    const auto same = std::find_if(pending_.begin(), pending_.end(),
                                   [&](const Pending& p) { return p.file == file; });
    if (same != pending_.end()) {
        same->bytes = std::move(bytes);
        same->write = std::move(write);
        return;
    }
    pending_.push_back({file, std::move(bytes), std::move(write)});
}

void FrameEndWriter::Flush() {
    // Taken first: a write that fails logs, and logging must not see a half-emptied list.
    std::vector<Pending> due = std::exchange(pending_, {});
    for (const Pending& p : due) {
        if (FileHolds(p.file, p.bytes)) continue;
        ++diskWrites_;
        p.write(p.bytes);
    }
}

bool FrameEndWriter::FileHolds(const std::filesystem::path& file, const std::string& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    // One byte more than the content: a longer file is not the same.
    std::string held(bytes.size() + 1, '\0');
    in.read(held.data(), static_cast<std::streamsize>(held.size()));
    return !in.bad() && static_cast<size_t>(in.gcount()) == bytes.size() &&
           std::equal(bytes.begin(), bytes.end(), held.begin());
}

}  // namespace sb
