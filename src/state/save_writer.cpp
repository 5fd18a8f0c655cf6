#include "state/save_writer.h"

#include <algorithm>
#include <fstream>
#include <utility>

#include "state/data_service.h"

namespace sb {

SaveWriter::~SaveWriter() {
    Flush();
}

void SaveWriter::Request(const std::filesystem::path& dataFolder, const PlayerSaveState& record,
                         std::string_view name) {
    std::vector<uint8_t> bytes = DataService::PrepareSave(record);
    const auto same = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) {
        return p.dataFolder == dataFolder && p.name == name;
    });
    if (same != pending_.end()) {
        same->bytes = std::move(bytes);
        return;
    }
    pending_.push_back({dataFolder, std::string(name), std::move(bytes)});
}

void SaveWriter::Flush() {
    // Taken first: a write that fails logs, and logging must not see a half-emptied list.
    std::vector<Pending> due = std::exchange(pending_, {});
    for (const Pending& p : due) {
        if (FileHolds(p.dataFolder / p.name, p.bytes)) continue;
        DataService::WriteSave(p.dataFolder, p.bytes, p.name);
    }
}

bool SaveWriter::FileHolds(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    // One byte more than the save: a longer file is not the same.
    std::vector<char> held(bytes.size() + 1);
    in.read(held.data(), static_cast<std::streamsize>(held.size()));
    return !in.bad() && static_cast<size_t>(in.gcount()) == bytes.size() &&
           std::equal(bytes.begin(), bytes.end(), held.begin(),
                      [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); });
}

}  // namespace sb
