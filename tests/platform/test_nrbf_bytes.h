/*
 * Builds NRBF byte streams by hand for the reader tests. Each method appends to `data` and returns
 * the builder, so a record is written as a chain in file order. Nothing is checked, so a chain can
 * just as well produce broken input.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/nrbf/nrbf_types.h"

namespace sb::nrbf::testing {

/// Hand-made record bytes, for layouts our writer never produces.
class Bytes {
  public:
    Bytes& Record(RecordType type) { return U8(static_cast<uint8_t>(type)); }
    Bytes& U8(uint8_t v) {
        data.push_back(v);
        return *this;
    }
    // Copies the integer in the machine's own byte order, which matches the format's little-endian
    // layout on little-endian machines.
    Bytes& I32(int32_t v) {
        const size_t at = data.size();
        data.resize(at + 4);
        std::memcpy(data.data() + at, &v, 4);
        return *this;
    }
    Bytes& F32(float v) {
        int32_t bits;
        std::memcpy(&bits, &v, 4);
        return I32(bits);
    }
    // The length counts bytes, not characters, and goes out seven bits at a time, lowest first,
    // with the high bit set while more follow. A length of 200 becomes 0xC8 0x01.
    Bytes& Str(std::string_view text) {
        auto length = static_cast<uint32_t>(text.size());
        while (length >= 0x80) {
            U8(static_cast<uint8_t>(length | 0x80));
            length >>= 7;
        }
        U8(static_cast<uint8_t>(length));
        data.insert(data.end(), text.begin(), text.end());
        return *this;
    }
    Bytes& Type(BinaryType t) { return U8(static_cast<uint8_t>(t)); }
    Bytes& Prim(PrimitiveType t) { return U8(static_cast<uint8_t>(t)); }
    /// Serialization header with this root id, format 1.0.
    Bytes& Header(int32_t rootId = 1) {
        // One kind byte and four integers make 17 bytes, so the next record starts at byte 17.
        return Record(RecordType::SerializedStreamHeader).I32(rootId).I32(-1).I32(1).I32(0);
    }
    Bytes& Library(int32_t id, std::string_view name) {
        return Record(RecordType::BinaryLibrary).I32(id).Str(name);
    }
    Bytes& End() { return Record(RecordType::MessageEnd); }

    std::vector<uint8_t> data;
};

}  // namespace sb::nrbf::testing
