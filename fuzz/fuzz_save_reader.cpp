// Feeds arbitrary bytes to the save reader: the generic graph reader and the save-record
// mapping on top of it. A rejected input must be an NrbfError; an accepted one must survive a
// write and a second read unchanged.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/nrbf/nrbf_error.h"
#include "platform/nrbf/nrbf_reader.h"
#include "state/player_save_state_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    try {
        sb::nrbf::NrbfReader::Read(bytes);
    } catch (const sb::nrbf::NrbfError&) {
    }
    try {
        const auto state = sb::PlayerSaveStateCodec::Decode(bytes);
        if (!state) return 0;
        const std::vector<uint8_t> written = sb::PlayerSaveStateCodec::Encode(*state);
        const auto again = sb::PlayerSaveStateCodec::Decode(written);
        if (!again || sb::PlayerSaveStateCodec::Encode(*again) != written) std::abort();
    } catch (const sb::nrbf::NrbfError&) {
    }
    return 0;
}
