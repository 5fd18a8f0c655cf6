/*
 * Reads a whole-number primitive back from its stored bits as a signed 64-bit number; other values
 * give nothing.
 */
#include "platform/nrbf/nrbf_value.h"

namespace sb::nrbf {

std::optional<int64_t> Value::Integer() const {
    if (kind != ValueKind::Primitive) return std::nullopt;
    switch (primitive) {
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
            // A UInt64 above the signed maximum comes out negative.
            return static_cast<int64_t>(bits);
        default:
            return std::nullopt;
    }
}

}  // namespace sb::nrbf
