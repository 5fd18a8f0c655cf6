/*
 * Turns a save request into bytes and hands them to the engine's frame-end writer, whose callback
 * later passes them to the data service for the disk.
 */
#include "state/save_writer.h"

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/frame_end_writer.h"
#include "state/data_service.h"

namespace sb {

void SaveWriter::Request(const std::filesystem::path& dataFolder, const PlayerSaveState& record,
                         std::string_view name) {
    // Encoded now, so changes made to the record after this call need another request.
    const std::vector<uint8_t> bytes = DataService::PrepareSave(record);
    // The callback holds its own copies of folder and name, since the caller's may be gone when it
    // runs.
    GetEngine().Service<FrameEndWriter>().Request(
        DataService::PathOf(dataFolder, name),  // the same file is one request
        std::string(bytes.begin(), bytes.end()),
        [dataFolder, name = std::string(name)](const std::string& content) {
            DataService::WriteSave(dataFolder, std::vector<uint8_t>(content.begin(), content.end()),
                                   name);
        });
}

void SaveWriter::Flush() {
    GetEngine().Service<FrameEndWriter>().Flush();
}

}  // namespace sb
