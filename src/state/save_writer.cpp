#include "state/save_writer.h"

#include <algorithm>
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
    for (const Pending& p : due) DataService::WriteSave(p.dataFolder, p.bytes, p.name);
}

}  // namespace sb
