#include "platform/nrbf/nrbf_writer.h"

#include <bit>
#include <cstring>

namespace sb::nrbf {
namespace {

static_assert(std::endian::native == std::endian::little, "the format is little-endian");

void Put(std::vector<uint8_t>& out, RecordType type) {
    out.push_back(static_cast<uint8_t>(type));
}

}  // namespace

void NrbfWriter::Write(const GraphView& graph, std::vector<uint8_t>& out) {
    NrbfWriter(graph, out).WriteGraph();
}

std::vector<uint8_t> NrbfWriter::Write(const GraphView& graph) {
    std::vector<uint8_t> out;
    out.reserve(1024);
    Write(graph, out);
    return out;
}

NrbfWriter::NrbfWriter(const GraphView& graph, std::vector<uint8_t>& out)
    : graph_(graph),
      out_(out),
      objectIds_(graph.objects.size(), 0),
      classIds_(graph.classes.size(), 0) {}

void NrbfWriter::WriteGraph() {
    const int32_t rootId = graph_.root ? ReferenceId(*graph_.root) : 0;
    queue_.clear();  // the root is written first, not from the queue
    Put(out_, RecordType::SerializedStreamHeader);
    Int32(rootId);
    Int32(-1);  // header id: the serializer's value when no headers are sent
    Int32(1);   // format version 1.0
    Int32(0);
    if (!graph_.root) {
        Put(out_, RecordType::ObjectNull);
    } else {
        WriteObject(*graph_.root, rootId);
        for (size_t next = 0; next < queue_.size(); ++next) {
            WriteObject(queue_[next], objectIds_[queue_[next]]);
        }
    }
    Put(out_, RecordType::MessageEnd);
}

void NrbfWriter::WriteObject(uint32_t objectIndex, int32_t id) {
    const Object& object = graph_.objects[objectIndex];
    const ClassInfo& info = graph_.ClassOf(object);
    int32_t& classId = classIds_[object.classIndex];
    if (classId == 0) {
        WriteClassDescription(info, id);
        classId = id;
    } else {
        Put(out_, RecordType::ClassWithId);
        Int32(id);
        Int32(classId);
    }
    const auto values = graph_.ValuesOf(object);
    for (size_t i = 0; i < info.members.size(); ++i) WriteMember(info.members[i], values[i]);
}

void NrbfWriter::WriteClassDescription(const ClassInfo& info, int32_t id) {
    // Libraries come first: the record refers to them by id.
    const int32_t libraryId = info.library.empty() ? 0 : LibraryId(info.library);
    for (const MemberInfo& member : info.members) {
        if (member.type == BinaryType::Class) LibraryId(member.library);
    }
    const bool system = info.library.empty();
    Put(out_,
        system ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes);
    Int32(id);
    LengthPrefixed(info.name);
    Int32(static_cast<int32_t>(info.members.size()));
    for (const MemberInfo& member : info.members) LengthPrefixed(member.name);
    for (const MemberInfo& member : info.members) Byte(static_cast<uint8_t>(member.type));
    for (const MemberInfo& member : info.members) {
        switch (member.type) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                Byte(static_cast<uint8_t>(member.primitive));
                break;
            case BinaryType::SystemClass:
                LengthPrefixed(member.typeName);
                break;
            case BinaryType::Class:
                LengthPrefixed(member.typeName);
                Int32(LibraryId(member.library));
                break;
            default:
                break;
        }
    }
    if (!system) Int32(libraryId);
}

void NrbfWriter::WriteMember(const MemberInfo& member, const Value& value) {
    if (member.type == BinaryType::Primitive) {
        Primitive(member.primitive, value);
        return;
    }
    switch (value.kind) {
        case ValueKind::Null:
            Put(out_, RecordType::ObjectNull);
            break;
        case ValueKind::String:
            WriteString(value.text);
            break;
        case ValueKind::Primitive:
            Put(out_, RecordType::MemberPrimitiveTyped);
            Byte(static_cast<uint8_t>(value.primitive));
            Primitive(value.primitive, value);
            break;
        case ValueKind::Object: {
            const Object& target = graph_.objects[value.object];
            if (graph_.ClassOf(target).valueType) {
                WriteObject(value.object, -(nextId_++));
            } else {
                Put(out_, RecordType::MemberReference);
                Int32(ReferenceId(value.object));
            }
            break;
        }
    }
}

void NrbfWriter::WriteString(std::string_view text) {
    for (const auto& [written, id] : strings_) {
        if (written == text) {
            Put(out_, RecordType::MemberReference);
            Int32(id);
            return;
        }
    }
    const int32_t id = nextId_++;
    strings_.emplace_back(text, id);
    Put(out_, RecordType::BinaryObjectString);
    Int32(id);
    LengthPrefixed(text);
}

int32_t NrbfWriter::LibraryId(std::string_view name) {
    for (const auto& [known, id] : libraries_) {
        if (known == name) return id;
    }
    const int32_t id = nextId_++;
    libraries_.emplace_back(name, id);
    Put(out_, RecordType::BinaryLibrary);
    Int32(id);
    LengthPrefixed(name);
    return id;
}

int32_t NrbfWriter::ReferenceId(uint32_t objectIndex) {
    int32_t& id = objectIds_[objectIndex];
    if (id == 0) {
        id = nextId_++;
        queue_.push_back(objectIndex);
    }
    return id;
}

void NrbfWriter::Int32(int32_t value) {
    Fixed(static_cast<uint32_t>(value), 4);
}

void NrbfWriter::Fixed(uint64_t value, size_t size) {
    const size_t at = out_.size();
    out_.resize(at + size);
    std::memcpy(out_.data() + at, &value, size);
}

void NrbfWriter::LengthPrefixed(std::string_view text) {
    auto length = static_cast<uint32_t>(text.size());
    while (length >= 0x80) {
        Byte(static_cast<uint8_t>(length | 0x80));
        length >>= 7;
    }
    Byte(static_cast<uint8_t>(length));
    out_.insert(out_.end(), text.begin(), text.end());
}

void NrbfWriter::Primitive(PrimitiveType type, const Value& value) {
    switch (type) {
        case PrimitiveType::Boolean:
            Byte(value.bits != 0);
            break;
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
            Fixed(value.bits, 1);
            break;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            Fixed(value.bits, 2);
            break;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            Fixed(value.bits, 4);
            break;
        case PrimitiveType::Decimal:
            LengthPrefixed(value.text);
            break;
        case PrimitiveType::Char:
            out_.insert(out_.end(), value.text.begin(), value.text.end());
            break;
        default:
            Fixed(value.bits, 8);
            break;
    }
}

}  // namespace sb::nrbf
