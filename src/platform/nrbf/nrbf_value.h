#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/nrbf/nrbf_types.h"

namespace sb::nrbf {

enum class ValueKind : uint8_t { Null, Primitive, String, Object };

/// One member value of a class record. Text is a view: into the bytes read, or into the
/// caller's strings when writing, so it lives only as long as they do.
struct Value {
    ValueKind kind = ValueKind::Null;
    PrimitiveType primitive = PrimitiveType::None;
    /// Object: index into the graph's objects.
    uint32_t object = 0;
    /// Primitive: whole numbers (sign-extended) and truth values as numbers, floating-point
    /// numbers as their IEEE bits.
    uint64_t bits = 0;
    /// String, and the Char and Decimal primitives (UTF-8 text).
    std::string_view text;

    static Value Null() { return {}; }
    static Value Boolean(bool v) {
        return {ValueKind::Primitive, PrimitiveType::Boolean, 0, v, {}};
    }
    static Value Int32(int32_t v) {
        return {
            ValueKind::Primitive, PrimitiveType::Int32, 0, static_cast<uint64_t>(int64_t{v}), {}};
    }
    static Value Single(float v) {
        return {ValueKind::Primitive, PrimitiveType::Single, 0, std::bit_cast<uint32_t>(v), {}};
    }
    static Value Double(double v) {
        return {ValueKind::Primitive, PrimitiveType::Double, 0, std::bit_cast<uint64_t>(v), {}};
    }
    static Value String(std::string_view v) {
        return {ValueKind::String, PrimitiveType::None, 0, 0, v};
    }
    static Value ObjectAt(uint32_t index) {
        return {ValueKind::Object, PrimitiveType::None, index, 0, {}};
    }

    bool IsNull() const { return kind == ValueKind::Null; }
    bool IsPrimitive(PrimitiveType type) const {
        return kind == ValueKind::Primitive && primitive == type;
    }
    /// The number of any whole-number primitive; nothing for other values.
    std::optional<int64_t> Integer() const {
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
                return static_cast<int64_t>(bits);
            default:
                return std::nullopt;
        }
    }
    float AsSingle() const { return std::bit_cast<float>(static_cast<uint32_t>(bits)); }
    double AsDouble() const { return std::bit_cast<double>(bits); }
};

}  // namespace sb::nrbf
