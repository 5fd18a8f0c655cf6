#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/nrbf/nrbf_types.h"
#include "platform/nrbf/nrbf_value.h"

namespace sb::nrbf {

/// One member of a class as its record describes it.
struct MemberInfo {
    std::string_view name;
    /// Object for class records that carry no member types.
    BinaryType type = BinaryType::Object;
    /// For Primitive and PrimitiveArray members.
    PrimitiveType primitive = PrimitiveType::None;
    /// For SystemClass and Class members: the member's class name.
    std::string_view typeName;
    /// For Class members: the name of the library that defines it (empty when unknown).
    std::string_view library;
};

struct ClassInfo {
    std::string_view name;
    /// Empty for system classes (those of the runtime's own library).
    std::string_view library;
    std::vector<MemberInfo> members;
    /// Value types (enumerations, structs) are written inline where they are used, under
    /// negative ids; other classes once, by reference.
    bool valueType = false;
};

struct Object {
    uint32_t classIndex = 0;
    /// Index of the first member value; the class's member count says how many follow.
    uint32_t firstValue = 0;
    /// Where the object's record starts, and its kind (reader output only; for errors).
    size_t offset = 0;
    RecordType record = RecordType::ClassWithMembersAndTypes;
};

/// A read-only view of a graph: what the writer takes and what the reader's Graph offers.
struct GraphView {
    std::span<const ClassInfo> classes;
    std::span<const Object> objects;
    std::span<const Value> values;
    /// No root: a null graph.
    std::optional<uint32_t> root;

    const ClassInfo& ClassOf(const Object& object) const { return classes[object.classIndex]; }
    std::span<const Value> ValuesOf(const Object& object) const {
        return values.subspan(object.firstValue, ClassOf(object).members.size());
    }
    /// The value of the member with this name, or null when the class has none.
    const Value* Member(const Object& object, std::string_view name) const {
        const auto& members = ClassOf(object).members;
        for (size_t i = 0; i < members.size(); ++i) {
            if (members[i].name == name) return &values[object.firstValue + i];
        }
        return nullptr;
    }
};

/// A graph as read from bytes. Its names and texts view into those bytes.
struct Graph {
    std::vector<ClassInfo> classes;
    std::vector<Object> objects;
    std::vector<Value> values;
    std::optional<uint32_t> root;

    GraphView View() const { return {classes, objects, values, root}; }
};

}  // namespace sb::nrbf
