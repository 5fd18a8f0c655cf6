/*
 * Serializes a graph by writing the root object's record and then, from a queue, the objects that
 * members refer to, breadth first. Writing a member either puts its value in place or asks for an
 * id, and the first request for an object's id also queues it. One counter supplies the ids of
 * objects, strings and libraries, so the order of calls fixes both the numbers and the layout.
 */
#include "platform/nrbf/nrbf_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sb::nrbf {
namespace {

// Fixed copies a number's low bytes straight from memory, which gives the format's order only on
// such a host.
static_assert(std::endian::native == std::endian::little, "the format is little-endian");

/// The writing state of one graph. Internal, so that the small helpers inline.
class Emitter {
  public:
    Emitter(const GraphView& graph, std::vector<uint8_t>& out);
    void WriteGraph();

  private:
    void WriteObject(uint32_t objectIndex, int32_t id);
    void WriteClassDescription(const ClassInfo& info, int32_t id);
    void WriteMember(const MemberInfo& member, const Value& value);
    void WriteString(std::string_view text);
    int32_t LibraryId(std::string_view name);
    int32_t ReferenceId(uint32_t objectIndex);

    /// Room for `size` more bytes. The output grows in large steps and is cut to the bytes
    /// written at the end, which keeps each small write to a bounds check and a copy.
    uint8_t* Grow(size_t size) {
        // The first byte into an empty output makes it 513 bytes long. The returned pointer lasts
        // only until the next call, which may move the buffer.
        if (used_ + size > out_.size()) out_.resize(std::max(out_.size() * 2, used_ + size + 512));
        uint8_t* at = out_.data() + used_;
        used_ += size;
        return at;
    }
    void Bytes(const void* data, size_t size) {
        // An empty view may hold a null pointer, which memcpy may not be given even for zero
        // bytes.
        if (size > 0) std::memcpy(Grow(size), data, size);
    }
    void Byte(uint8_t value) { *Grow(1) = value; }
    void Record(RecordType type) { Byte(static_cast<uint8_t>(type)); }
    void Int32(int32_t value);
    void Fixed(uint64_t value, size_t size);
    void LengthPrefixed(std::string_view text);
    void Primitive(PrimitiveType type, const Value& value);

    const GraphView& graph_;
    std::vector<uint8_t>& out_;
    size_t used_;
    int32_t nextId_ = 1;
    std::vector<int32_t> objectIds_;
    // By class index: the id of the object whose record described the class, or 0 before that.
    std::vector<int32_t> classIds_;
    std::vector<std::pair<std::string_view, int32_t>> libraries_;
    std::vector<std::pair<std::string_view, int32_t>> strings_;
    std::vector<uint32_t> queue_;
};

Emitter::Emitter(const GraphView& graph, std::vector<uint8_t>& out)
    : graph_(graph),
      out_(out),
      used_(out.size()),
      objectIds_(graph.objects.size(), 0),
      classIds_(graph.classes.size(), 0) {}

void Emitter::WriteGraph() {
    // Being first, this takes id 1, and it marks the root so that a member pointing back to it
    // gets a reference, not a second record.
    const int32_t rootId = graph_.root ? ReferenceId(*graph_.root) : 0;
    queue_.clear();  // the root is written first, not from the queue
    Record(RecordType::SerializedStreamHeader);
    Int32(rootId);
    Int32(-1);  // header id: the serializer's value when no headers are sent
    Int32(1);   // format version 1.0
    Int32(0);
    if (!graph_.root) {
        Record(RecordType::ObjectNull);
    } else {
        WriteObject(*graph_.root, rootId);
        // Walk by index, because writing an object may append to the queue: if the root refers to
        // A and B, and A to C, the order is A, B, C.
        for (size_t next = 0; next < queue_.size(); ++next) {
            WriteObject(queue_[next], objectIds_[queue_[next]]);
        }
    }
    Record(RecordType::MessageEnd);
    out_.resize(used_);
}

void Emitter::WriteObject(uint32_t objectIndex, int32_t id) {
    const Object& object = graph_.objects[objectIndex];
    const ClassInfo& info = graph_.ClassOf(object);
    int32_t& classId = classIds_[object.classIndex];
    if (classId == 0) {
        WriteClassDescription(info, id);
        // Set before the members are written, as an inline member may be of the same class and
        // then needs this id.
        classId = id;
    } else {
        Record(RecordType::ClassWithId);
        Int32(id);
        Int32(classId);
    }
    const auto values = graph_.ValuesOf(object);
    for (size_t i = 0; i < info.members.size(); ++i) WriteMember(info.members[i], values[i]);
}

void Emitter::WriteClassDescription(const ClassInfo& info, int32_t id) {
    // Libraries come first: the record refers to them by id.
    const int32_t libraryId = info.library.empty() ? 0 : LibraryId(info.library);
    // A library's first lookup writes a record of its own. Doing the lookups here keeps the one
    // further down from putting that record in the middle of the class record.
    for (const MemberInfo& member : info.members) {
        if (member.type == BinaryType::Class) LibraryId(member.library);
    }
    const bool system = info.library.empty();
    Record(system ? RecordType::SystemClassWithMembersAndTypes
                  : RecordType::ClassWithMembersAndTypes);
    Int32(id);
    LengthPrefixed(info.name);
    Int32(static_cast<int32_t>(info.members.size()));
    // The format wants these as separate runs: the names, then the type bytes, then the details of
    // those types that have any.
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

void Emitter::WriteMember(const MemberInfo& member, const Value& value) {
    // The class description already states the type, so only the bare value follows: 4 bytes for
    // an Int32, against 6 when boxed below.
    if (member.type == BinaryType::Primitive) {
        Primitive(member.primitive, value);
        return;
    }
    switch (value.kind) {
        case ValueKind::Null:
            Record(RecordType::ObjectNull);
            break;
        case ValueKind::String:
            WriteString(value.text);
            break;
        case ValueKind::Primitive:
            Record(RecordType::MemberPrimitiveTyped);
            Byte(static_cast<uint8_t>(value.primitive));
            Primitive(value.primitive, value);
            break;
        case ValueKind::Object: {
            const Object& target = graph_.objects[value.object];
            // The inline id is not kept, so an object reached twice is written twice, under two
            // ids. WriteObject recurses here, and a cycle would not end.
            if (graph_.ClassOf(target).valueType) {
                WriteObject(value.object, -(nextId_++));
            } else {
                Record(RecordType::MemberReference);
                Int32(ReferenceId(value.object));
            }
            break;
        }
    }
}

void Emitter::WriteString(std::string_view text) {
    for (const auto& [written, id] : strings_) {
        if (written == text) {
            Record(RecordType::MemberReference);
            Int32(id);
            return;
        }
    }
    const int32_t id = nextId_++;
    strings_.emplace_back(text, id);
    Record(RecordType::BinaryObjectString);
    Int32(id);
    LengthPrefixed(text);
}

int32_t Emitter::LibraryId(std::string_view name) {
    for (const auto& [known, id] : libraries_) {
        if (known == name) return id;
    }
    const int32_t id = nextId_++;
    libraries_.emplace_back(name, id);
    Record(RecordType::BinaryLibrary);
    Int32(id);
    LengthPrefixed(name);
    return id;
}

int32_t Emitter::ReferenceId(uint32_t objectIndex) {
    int32_t& id = objectIds_[objectIndex];
    if (id == 0) {
        id = nextId_++;
        queue_.push_back(objectIndex);
    }
    return id;
}

void Emitter::Int32(int32_t value) {
    Fixed(static_cast<uint32_t>(value), 4);
}

// Takes the low `size` bytes, at most 8: an Int16 of -2, sign-extended in `value`, becomes FE FF.
void Emitter::Fixed(uint64_t value, size_t size) {
    std::memcpy(Grow(size), &value, size);
}

// Seven bits go in each byte, lowest first, and the top bit says that more follow: 300 becomes AC
// 02. The length counts bytes, not characters, and empty text gives a single 0.
void Emitter::LengthPrefixed(std::string_view text) {
    auto length = static_cast<uint32_t>(text.size());
    while (length >= 0x80) {
        Byte(static_cast<uint8_t>(length | 0x80));
        length >>= 7;
    }
    Byte(static_cast<uint8_t>(length));
    Bytes(text.data(), text.size());
}

void Emitter::Primitive(PrimitiveType type, const Value& value) {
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
            // No length goes before it: the first byte of a UTF-8 character tells how many follow.
            Bytes(value.text.data(), value.text.size());
            break;
        default:
            Fixed(value.bits, 8);
            break;
    }
}

}  // namespace

void NrbfWriter::Write(const GraphView& graph, std::vector<uint8_t>& out) {
    // A new Emitter for each call restarts the ids at 1, even when `out` already holds another
    // graph.
    Emitter(graph, out).WriteGraph();
}

std::vector<uint8_t> NrbfWriter::Write(const GraphView& graph) {
    std::vector<uint8_t> out;
    out.reserve(1024);
    Write(graph, out);
    return out;
}

}  // namespace sb::nrbf
