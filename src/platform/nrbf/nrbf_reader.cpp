/*
 * Turns a serialized byte stream into a Graph in one forward pass, followed by a pass that fills
 * in references. Top-level records are read until the message end; a class record reserves a block
 * of value slots and then fills them, recursing when a member holds another class record.
 * References may point forwards, so they are queued with their slot's index and resolved once
 * every id is known. A depth-first walk from the root then rejects cycles, but only if some
 * reference pointed backwards. Malformed input throws NrbfError, so a caller gets a whole graph or
 * none.
 */
#include "platform/nrbf/nrbf_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sb::nrbf {
namespace {

// ReadFixed copies input bytes straight into an integer, which gives the right number only when
// the machine's byte order is the format's.
static_assert(std::endian::native == std::endian::little, "the format is little-endian");

// A range test, so it relies on the class record kinds being numbered without gaps from
// ClassWithId to ClassWithMembersAndTypes.
bool IsClassRecord(uint8_t type) {
    return type >= static_cast<uint8_t>(RecordType::ClassWithId) &&
           type <= static_cast<uint8_t>(RecordType::ClassWithMembersAndTypes);
}

// Known means part of the format, not readable here: array and method records pass this test and
// are then refused as "unsupported", while other bytes are "unknown".
bool IsKnownRecord(uint8_t type) {
    return type <= static_cast<uint8_t>(RecordType::ArraySingleString) ||
           type == static_cast<uint8_t>(RecordType::MethodCall) ||
           type == static_cast<uint8_t>(RecordType::MethodReturn);
}

std::string RecordLabel(uint8_t type) {
    if (IsKnownRecord(type)) return std::string(RecordTypeName(static_cast<RecordType>(type)));
    return "record kind " + std::to_string(type);
}

constexpr int kHeaderRecord = 0;
// Negative, so it can't equal a kind byte (0 to 255) stored in the same int.
constexpr int kNoRecordYet = -1;

/// "record" before its kind byte is read, and for kinds outside the format.
std::string RecordLabelOf(int type) {
    // The sign is tested before the cast, because -1 as a uint8_t would become 255 and be judged
    // as a real kind.
    if (type < 0 || !IsKnownRecord(static_cast<uint8_t>(type))) return "record";
    return std::string(RecordTypeName(static_cast<RecordType>(type)));
}

/// Bytes of one UTF-8 encoded character, from its lead byte.
size_t Utf8Length(uint8_t lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    // A continuation byte (0x80 to 0xBF) or a lead of 0xF8 and above starts no character; the
    // caller takes 0 as an error.
    return 0;
}

// One id met in the input. `object` counts only for kind Object and `text` only for kind String.
// The list is in reading order until ResolveReferences sorts it by id.
struct Definition {
    int32_t id;
    ValueKind kind;
    uint32_t object;
    std::string_view text;
    size_t offset;
    RecordType record;
};
// A slot waiting for its target. It is held as an index because the value list may move in memory
// while reading goes on.
struct PendingReference {
    uint32_t valueIndex;
    int32_t id;
    size_t offset;
};
struct Library {
    int32_t id;
    std::string_view name;
};
// Links the id of the object whose record spelled a class out to that class, so that a later
// ClassWithId record can reuse the description.
struct ClassDefinition {
    int32_t objectId;
    uint32_t classIndex;
};

/// Bookkeeping that lives only while one graph is read. Kept per thread and reused, so that
/// reading a small graph allocates only the graph itself.
struct Scratch {
    std::vector<Definition> definitions;
    std::vector<PendingReference> pending;
    std::vector<Library> libraries;
    std::vector<ClassDefinition> classDefinitions;

    // Keeps the capacity, which is what makes reuse worthwhile. The old entries have to go before
    // the next read, since their texts view into the previous input.
    void Clear() {
        definitions.clear();
        pending.clear();
        libraries.clear();
        classDefinitions.clear();
    }
    /// Returns the memory of an unusually large graph.
    void Trim() {
        // Assigning a fresh Scratch replaces the contents of the vectors, not the vectors
        // themselves, so the references a Parser holds to them stay valid.
        if (definitions.capacity() + pending.capacity() > 4096) *this = Scratch{};
    }
};

/// The reading state of one graph. Internal, so that the small helpers inline.
class Parser {
  public:
    Parser(std::span<const uint8_t> bytes, Scratch& scratch)
        : bytes_(bytes),
          scratch_(scratch),
          definitions_(scratch.definitions),
          pending_(scratch.pending),
          libraries_(scratch.libraries),
          classDefinitions_(scratch.classDefinitions) {
        // Clearing at the start as well as trimming at the end means that a read which threw
        // halfway leaves nothing behind for this one.
        scratch_.Clear();
        graph_.classes.reserve(4);
        graph_.objects.reserve(16);
        graph_.values.reserve(64);
    }
    // A copy would share the same scratch vectors through its references, and the two would mix
    // their ids.
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;
    // Runs during unwinding too, so a failed read also gives back an oversized scratch.
    ~Parser() { scratch_.Trim(); }

    Graph ReadGraph();

  private:
    static constexpr int kMaxDepth = NrbfReader::kMaxDepth;

    int32_t ReadHeader();
    /// Returns true at the message end.
    bool ReadTopLevelRecord();
    void ReadLibrary();
    uint32_t ReadClassRecord(RecordType type, int depth);
    uint32_t ReadClassInfo(RecordType type, int32_t& objectId);
    void ReadMemberTypes(ClassInfo& info);
    void ReadMemberValues(uint32_t objectIndex, int depth);
    void ReadMemberValue(const MemberInfo& member, uint32_t valueIndex, size_t membersLeft,
                         int depth);
    void ReadRecordValue(uint32_t valueIndex, size_t membersLeft, int depth);
    void ReadPrimitive(PrimitiveType type, Value& value);
    std::string_view ReadStringRecord();
    void ResolveReferences();
    void RejectCycles() const;

    void Define(int32_t id, ValueKind kind, uint32_t object, std::string_view text,
                RecordType record);
    const Definition* FindDefinition(int32_t id) const;
    std::string_view LibraryName(int32_t id) const;

    uint8_t ReadByte();
    int32_t ReadInt32();
    uint64_t ReadFixed(size_t size);
    std::string_view ReadString();
    void ReadLongLength(uint32_t& length);
    size_t ReadCount(size_t minimumBytesEach);
    void Need(size_t count);
    [[noreturn, gnu::cold, gnu::noinline]] void Fail(std::string_view problem) const;
    [[noreturn, gnu::cold, gnu::noinline]] void FailTruncated() const;
    [[noreturn, gnu::cold, gnu::noinline]] void FailAt(size_t offset, RecordType record,
                                                       std::string_view problem) const;

    std::span<const uint8_t> bytes_;
    // The next unread byte. It never passes bytes_.size(), which the subtractions in Need and
    // ReadCount depend on.
    size_t pos_ = 0;
    // Start of the record being read. Besides error messages, it supplies the offsets stored with
    // definitions and references, which the cycle test compares.
    size_t recordOffset_ = 0;
    /// The record being read, for messages; named only when one is needed.
    int recordType_ = kHeaderRecord;
    Graph graph_;
    // Slots of the current object that the last null run still covers; they take no bytes from the
    // input.
    size_t nullsPending_ = 0;
    bool mayHaveCycles_ = false;
    Scratch& scratch_;
    std::vector<Definition>& definitions_;
    std::vector<PendingReference>& pending_;
    std::vector<Library>& libraries_;
    std::vector<ClassDefinition>& classDefinitions_;
};

Graph Parser::ReadGraph() {
    const int32_t rootId = ReadHeader();
    while (!ReadTopLevelRecord()) {
    }
    // Has to come before the root lookup: it sorts the definitions, and FindDefinition is a binary
    // search.
    ResolveReferences();
    if (rootId == 0) return std::move(graph_);  // a null graph
    const Definition* root = FindDefinition(rootId);
    if (!root || root->kind != ValueKind::Object) {
        FailAt(0, RecordType::SerializedStreamHeader,
               "root object id " + std::to_string(rootId) + " is not a class record");
    }
    graph_.root = root->object;
    // Needs the root set, since the walk starts there.
    if (mayHaveCycles_) RejectCycles();
    return std::move(graph_);
}

int32_t Parser::ReadHeader() {
    recordOffset_ = pos_;
    recordType_ = kHeaderRecord;
    if (ReadByte() != static_cast<uint8_t>(RecordType::SerializedStreamHeader)) {
        Fail("not a serialization header (wrong first byte)");
    }
    const int32_t rootId = ReadInt32();
    // Read all the same, to move on to the version numbers behind it.
    ReadInt32();  // header id: unused by graphs without headers
    const int32_t major = ReadInt32();
    const int32_t minor = ReadInt32();
    if (major != 1 || minor != 0) {
        Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
    }
    return rootId;
}

bool Parser::ReadTopLevelRecord() {
    recordOffset_ = pos_;
    // If the kind byte itself is missing, the error then speaks of a plain "record" instead of
    // naming the previous one.
    recordType_ = kNoRecordYet;
    const uint8_t type = ReadByte();
    recordType_ = type;
    if (IsClassRecord(type)) {
        ReadClassRecord(static_cast<RecordType>(type), 0);
        return false;
    }
    switch (static_cast<RecordType>(type)) {
        case RecordType::MessageEnd:
            return true;
        case RecordType::BinaryLibrary:
            ReadLibrary();
            return false;
        case RecordType::BinaryObjectString:
            // The returned text is dropped, but the call registers the string's id, so member
            // references can still find it.
            ReadStringRecord();
            return false;
        case RecordType::ObjectNull:
            return false;  // the root of a null graph
        default:
            break;
    }
    if (!IsKnownRecord(type)) Fail("unknown " + RecordLabel(type));
    Fail("unsupported " + RecordLabel(type) + " outside a class record");
}

void Parser::ReadLibrary() {
    const int32_t id = ReadInt32();
    const std::string_view name = ReadString();
    for (const Library& library : libraries_) {
        if (library.id == id) Fail("library id " + std::to_string(id) + " defined twice");
    }
    libraries_.push_back({id, name});
}

// Gives an empty name for an unknown id instead of failing, unlike the lookup of a class's own
// library in ReadClassInfo.
std::string_view Parser::LibraryName(int32_t id) const {
    for (const Library& library : libraries_) {
        if (library.id == id) return library.name;
    }
    return {};
}

uint32_t Parser::ReadClassRecord(RecordType type, int depth) {
    // Each nested class record goes through ReadMemberValues and ReadRecordValue back to here, so
    // this limit bounds the use of the call stack. Top-level records start at depth 0.
    if (depth > kMaxDepth) Fail("class records nested too deeply");
    const size_t offset = recordOffset_;
    int32_t objectId = 0;
    uint32_t classIndex = 0;
    // This short form carries only its own id and the id of an earlier object of the same class;
    // names and types come from that object's description.
    if (type == RecordType::ClassWithId) {
        objectId = ReadInt32();
        const int32_t metadataId = ReadInt32();
        auto it = std::find_if(classDefinitions_.begin(), classDefinitions_.end(),
                               [&](const ClassDefinition& d) { return d.objectId == metadataId; });
        if (it == classDefinitions_.end()) {
            Fail("metadata id " + std::to_string(metadataId) + " names no earlier class record");
        }
        classIndex = it->classIndex;
    } else {
        classIndex = ReadClassInfo(type, objectId);
        // Registered before the members are read, so that an object nested in this one can already
        // name it as its metadata.
        classDefinitions_.push_back({objectId, classIndex});
    }
    if (objectId == 0) Fail("object id 0 is reserved");
    const size_t memberCount = graph_.classes[classIndex].members.size();
    // A member value takes at least one byte, except inside a null run; this budget keeps the
    // values of many objects of one wide class from outgrowing the input many times over.
    if (graph_.values.size() + memberCount > 2 * bytes_.size() + 64) {
        Fail("more member values than the input can hold");
    }
    // Taken before the members are read, as nested records append objects of their own. A
    // container therefore has a lower index than what is nested in it.
    const auto objectIndex = static_cast<uint32_t>(graph_.objects.size());
    graph_.objects.push_back(
        {classIndex, static_cast<uint32_t>(graph_.values.size()), offset, type});
    // The whole block is reserved at once, which keeps an object's values contiguous. If an outer
    // object with 3 members starts at value 0, one nested in it starts at 3, even when it sits in
    // the outer's first slot.
    graph_.values.resize(graph_.values.size() + memberCount);
    // The flag belongs to the class, so one object with a negative id is enough to set it.
    if (objectId < 0) graph_.classes[classIndex].valueType = true;
    Define(objectId, ValueKind::Object, objectIndex, {}, type);
    ReadMemberValues(objectIndex, depth);
    return objectIndex;
}

uint32_t Parser::ReadClassInfo(RecordType type, int32_t& objectId) {
    ClassInfo info;
    objectId = ReadInt32();
    info.name = ReadString();
    // Each member name takes at least its length byte, so a count above the bytes left is refused
    // before the reserve below can act on it.
    const size_t count = ReadCount(1);
    info.members.reserve(count);
    for (size_t i = 0; i < count; ++i)
        info.members.push_back(
            MemberInfo{ReadString(), BinaryType::Object, PrimitiveType::None, {}, {}});
    const bool hasTypes = type == RecordType::SystemClassWithMembersAndTypes ||
                          type == RecordType::ClassWithMembersAndTypes;
    if (hasTypes) ReadMemberTypes(info);
    const bool system = type == RecordType::SystemClassWithMembers ||
                        type == RecordType::SystemClassWithMembersAndTypes;
    // The library id stands behind the member types in the record, so it can be read only now.
    // System classes have none and keep an empty library name.
    if (!system) {
        const int32_t libraryId = ReadInt32();
        auto it = std::find_if(libraries_.begin(), libraries_.end(),
                               [&](const Library& l) { return l.id == libraryId; });
        if (it == libraries_.end()) {
            Fail("library id " + std::to_string(libraryId) + " was not defined before");
        }
        info.library = it->name;
    }
    // The class is added only when complete, and its index is handed out instead of a pointer
    // because the list may grow.
    graph_.classes.push_back(std::move(info));
    return static_cast<uint32_t>(graph_.classes.size() - 1);
}

void Parser::ReadMemberTypes(ClassInfo& info) {
    // Two passes, because the input holds the type bytes of all members first and only then the
    // details of those that need any, in the same order.
    for (MemberInfo& member : info.members) {
        const uint8_t type = ReadByte();
        if (type > static_cast<uint8_t>(BinaryType::PrimitiveArray)) {
            Fail("unknown member type " + std::to_string(type));
        }
        member.type = static_cast<BinaryType>(type);
    }
    for (MemberInfo& member : info.members) {
        switch (member.type) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: {
                const uint8_t primitive = ReadByte();
                // Null and String are known codes, but ReadPrimitive has no untagged value to read
                // for them, so a member declared with either is refused here by name.
                if (!IsKnownPrimitive(primitive) ||
                    primitive == static_cast<uint8_t>(PrimitiveType::Null) ||
                    primitive == static_cast<uint8_t>(PrimitiveType::String)) {
                    Fail("member \"" + std::string(member.name) + "\" has primitive type " +
                         std::to_string(primitive));
                }
                member.primitive = static_cast<PrimitiveType>(primitive);
                break;
            }
            case BinaryType::SystemClass:
                member.typeName = ReadString();
                break;
            case BinaryType::Class:
                member.typeName = ReadString();
                // The member's library may be announced later; its name is only informative.
                member.library = LibraryName(ReadInt32());
                break;
            default:
                break;
        }
    }
}

void Parser::ReadMemberValues(uint32_t objectIndex, int depth) {
    // A copy, since nested class records append to the object list and could leave a reference
    // dangling.
    const Object object = graph_.objects[objectIndex];
    const size_t count = graph_.classes[object.classIndex].members.size();
    for (size_t i = 0; i < count; ++i) {
        // A copy of the two type bytes: a nested class record may grow the class list.
        const MemberInfo& info = graph_.classes[object.classIndex].members[i];
        MemberInfo member;
        member.type = info.type;
        member.primitive = info.primitive;
        ReadMemberValue(member, object.firstValue + static_cast<uint32_t>(i), count - i, depth);
    }
    if (nullsPending_ > 0) Fail("null run reaches past the last member");
}

void Parser::ReadMemberValue(const MemberInfo& member, uint32_t valueIndex, size_t membersLeft,
                             int depth) {
    // Comes before the type check because a covered slot has no bytes of its own; reading anything
    // here would swallow the next member's data.
    if (nullsPending_ > 0) {
        --nullsPending_;  // the slot is already null
        return;
    }
    // Primitive members are stored bare, without a record kind byte; every other member type
    // begins with one.
    if (member.type == BinaryType::Primitive) {
        ReadPrimitive(member.primitive, graph_.values[valueIndex]);
        return;
    }
    ReadRecordValue(valueIndex, membersLeft, depth);
}

void Parser::ReadRecordValue(uint32_t valueIndex, size_t membersLeft, int depth) {
    // Saved and put back at the end, so that an error in a later member of the enclosing object
    // names that object's record again and not this one.
    const size_t outerOffset = recordOffset_;
    const int outerType = recordType_;
    uint8_t type = 0;
    while (true) {
        recordOffset_ = pos_;
        recordType_ = kNoRecordYet;
        type = ReadByte();
        recordType_ = type;
        if (type != static_cast<uint8_t>(RecordType::BinaryLibrary)) break;
        ReadLibrary();  // announced just before the first class record that needs it
    }
    // The slot starts out null. It is written in place, never through a local copy: nested
    // records may grow the value list, so the class case indexes it again afterwards.
    if (IsClassRecord(type)) {
        const uint32_t object = ReadClassRecord(static_cast<RecordType>(type), depth + 1);
        graph_.values[valueIndex].kind = ValueKind::Object;
        graph_.values[valueIndex].object = object;
    } else {
        switch (static_cast<RecordType>(type)) {
            case RecordType::ObjectNull:
                break;
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple: {
                // One form stores its count in a byte, the other in an Int32. A negative Int32
                // becomes 0 and is refused with the empty run.
                const size_t run = type == static_cast<uint8_t>(RecordType::ObjectNullMultiple256)
                                       ? ReadByte()
                                       : static_cast<size_t>(std::max(ReadInt32(), 0));
                if (run == 0 || run > membersLeft) Fail("null run does not fit the members left");
                // This slot uses up one null of the run. With 5 members left and a run of 3, this
                // slot and the next 2 stay null, and the last 2 are read normally.
                nullsPending_ = run - 1;
                break;
            }
            case RecordType::MemberPrimitiveTyped: {
                const uint8_t primitive = ReadByte();
                if (!IsKnownPrimitive(primitive)) {
                    Fail("unknown primitive type " + std::to_string(primitive));
                }
                ReadPrimitive(static_cast<PrimitiveType>(primitive), graph_.values[valueIndex]);
                break;
            }
            case RecordType::BinaryObjectString: {
                Value& slot = graph_.values[valueIndex];
                slot.kind = ValueKind::String;
                slot.text = ReadStringRecord();
                break;
            }
            case RecordType::MemberReference: {
                const int32_t id = ReadInt32();
                // The target may be defined further on, so the slot stays null until
                // ResolveReferences fills it.
                pending_.push_back({valueIndex, id, recordOffset_});
                break;
            }
            default:
                if (!IsKnownRecord(type)) Fail("unknown " + RecordLabel(type));
                Fail("unsupported " + RecordLabel(type) + " as a member value");
        }
    }
    recordOffset_ = outerOffset;
    recordType_ = outerType;
}

// Numbers go into `bits` and, if signed, are widened with their sign: an Int16 stored as FE FF
// becomes -2 in all 64 bits. Single and Double keep their raw bit pattern. Decimal and Char are
// kept as text.
void Parser::ReadPrimitive(PrimitiveType type, Value& value) {
    value.kind = ValueKind::Primitive;
    value.primitive = type;
    switch (type) {
        case PrimitiveType::Boolean:
            value.bits = ReadByte() != 0;
            break;
        case PrimitiveType::Byte:
            value.bits = ReadByte();
            break;
        case PrimitiveType::SByte:
            value.bits = static_cast<uint64_t>(int64_t{static_cast<int8_t>(ReadByte())});
            break;
        case PrimitiveType::Int16:
            value.bits = static_cast<uint64_t>(int64_t{static_cast<int16_t>(ReadFixed(2))});
            break;
        case PrimitiveType::UInt16:
            value.bits = ReadFixed(2);
            break;
        case PrimitiveType::Int32:
            value.bits = static_cast<uint64_t>(int64_t{static_cast<int32_t>(ReadFixed(4))});
            break;
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            value.bits = ReadFixed(4);
            break;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            value.bits = ReadFixed(8);
            break;
        case PrimitiveType::Decimal:
            value.text = ReadString();
            break;
        case PrimitiveType::Char: {
            // Checked before the lead byte is looked at, because bytes_[pos_] past the end would
            // be an invalid read; the second Need covers the rest of the character.
            Need(1);
            const size_t length = Utf8Length(bytes_[pos_]);
            if (length == 0) Fail("char is not UTF-8");
            Need(length);
            value.text = {reinterpret_cast<const char*>(bytes_.data() + pos_), length};
            pos_ += length;
            break;
        }
        default:
            Fail("primitive type " + std::to_string(static_cast<int>(type)) + " has no value");
    }
}

std::string_view Parser::ReadStringRecord() {
    const int32_t id = ReadInt32();
    const std::string_view text = ReadString();
    // Strings share the id space of class records, so a string and an object with the same id
    // count as a duplicate.
    Define(id, ValueKind::String, 0, text, RecordType::BinaryObjectString);
    return text;
}

void Parser::Define(int32_t id, ValueKind kind, uint32_t object, std::string_view text,
                    RecordType record) {
    if (id == 0) Fail("object id 0 is reserved");
    // Duplicates are let in here and found after sorting, which avoids a search for every record.
    definitions_.push_back({id, kind, object, text, recordOffset_, record});
}

// Valid only once ResolveReferences has sorted the definitions. The pointer goes into that list
// and is null for an unknown id.
const Definition* Parser::FindDefinition(int32_t id) const {
    auto it = std::lower_bound(definitions_.begin(), definitions_.end(), id,
                               [](const Definition& d, int32_t key) { return d.id < key; });
    return it != definitions_.end() && it->id == id ? &*it : nullptr;
}

void Parser::ResolveReferences() {
    // Sorted once here, so that every lookup is a binary search whatever the input's size.
    std::sort(definitions_.begin(), definitions_.end(),
              [](const Definition& a, const Definition& b) {
                  // Equal ids are ordered by offset, so the error for a duplicate points at the
                  // later record.
                  return a.id != b.id ? a.id < b.id : a.offset < b.offset;
              });
    for (size_t i = 1; i < definitions_.size(); ++i) {
        if (definitions_[i].id == definitions_[i - 1].id) {
            const Definition& later = definitions_[i];
            FailAt(later.offset, later.record,
                   "object id " + std::to_string(later.id) + " defined twice");
        }
    }
    for (const PendingReference& reference : pending_) {
        const Definition* target = FindDefinition(reference.id);
        if (!target) {
            FailAt(reference.offset, RecordType::MemberReference,
                   "reference to undefined object id " + std::to_string(reference.id));
        }
        // Objects are linked by index, so several references to one id share a single object; a
        // string's text view is set in each slot.
        graph_.values[reference.valueIndex] = target->kind == ValueKind::Object
                                                  ? Value::ObjectAt(target->object)
                                                  : Value::String(target->text);
        // Records only nest forwards, so a cycle needs a reference to an object whose record
        // starts before the reference.
        if (target->kind == ValueKind::Object && target->offset < reference.offset) {
            mayHaveCycles_ = true;
        }
    }
}

void Parser::RejectCycles() const {
    // Iterative depth-first walk: a long chain of references must not exhaust the stack.
    enum : uint8_t { kUnseen, kOnPath, kDone };
    std::vector<uint8_t> state(graph_.objects.size(), kUnseen);
    struct Frame {
        uint32_t object;
        uint32_t nextMember;
    };
    // Only what the root reaches is walked, and each object enters the path at most once.
    std::vector<Frame> path{{*graph_.root, 0}};
    state[*graph_.root] = kOnPath;
    const GraphView view = graph_.View();
    while (!path.empty()) {
        Frame& frame = path.back();
        const Object& object = graph_.objects[frame.object];
        const auto values = view.ValuesOf(object);
        if (frame.nextMember == values.size()) {
            state[frame.object] = kDone;
            path.pop_back();
            continue;
        }
        // The position advances before any push, since push_back may move the frames and leave
        // `frame` dangling. The walk later resumes at the next member.
        const Value& value = values[frame.nextMember++];
        if (value.kind != ValueKind::Object) continue;
        // If A holds B and B refers to A, A is still on the path while B is walked, so the error
        // is reported at B's record.
        if (state[value.object] == kOnPath) {
            FailAt(object.offset, object.record,
                   "class \"" + std::string(view.ClassOf(object).name) +
                       "\" refers back to an object that contains it (cyclic graph)");
        }
        if (state[value.object] == kUnseen) {
            state[value.object] = kOnPath;
            path.push_back({value.object, 0});
        }
    }
}

uint8_t Parser::ReadByte() {
    Need(1);
    return bytes_[pos_++];
}

int32_t Parser::ReadInt32() {
    return static_cast<int32_t>(ReadFixed(4));
}

// Takes sizes up to 8. The value starts at zero, so the bytes not copied stay zero and callers add
// the sign by casting to the narrower type.
uint64_t Parser::ReadFixed(size_t size) {
    Need(size);
    uint64_t value = 0;
    std::memcpy(&value, bytes_.data() + pos_, size);
    pos_ += size;
    return value;
}

std::string_view Parser::ReadString() {
    // Length: 7 bits a byte, low bits first, at most 5 bytes, below 2^31. Most are one byte.
    uint32_t length = 0;
    // An empty rest of the input also takes the slow path, where ReadByte reports the truncation.
    if (pos_ < bytes_.size() && bytes_[pos_] < 0x80) {
        length = bytes_[pos_++];
    } else {
        ReadLongLength(length);
    }
    Need(length);
    const std::string_view text(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    pos_ += length;
    return text;
}

void Parser::ReadLongLength(uint32_t& length) {
    for (int shift = 0;; shift += 7) {
        if (shift > 28) Fail("string length prefix longer than 5 bytes");
        const uint8_t byte = ReadByte();
        // Four bytes give 28 bits, so the fifth may add only 3 more, for a largest length of 2^31
        // - 1.
        if (shift == 28 && byte > 0x07) Fail("string length beyond 2^31");
        // The prefix AC 02 gives 0x2C = 44 from the first byte and 2 << 7 = 256 from the second,
        // so a length of 300.
        length |= static_cast<uint32_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) break;
    }
}

size_t Parser::ReadCount(size_t minimumBytesEach) {
    const int32_t count = ReadInt32();
    if (count < 0) Fail("negative count " + std::to_string(count));
    // Dividing the bytes left avoids multiplying the count, which could overflow. minimumBytesEach
    // must not be 0.
    if (static_cast<size_t>(count) > (bytes_.size() - pos_) / minimumBytesEach) {
        Fail("count " + std::to_string(count) + " is beyond the bytes left");
    }
    return static_cast<size_t>(count);
}

void Parser::Need(size_t count) {
    // Compares with the bytes left instead of adding to pos_, so a huge count can't wrap around
    // and pass.
    if (count > bytes_.size() - pos_) [[unlikely]]
        FailTruncated();
}

// For errors at the reading position: the offset is the next unread byte, and the record's own
// start goes into its label.
void Parser::Fail(std::string_view problem) const {
    throw NrbfError(pos_ < bytes_.size() ? pos_ : bytes_.size(),
                    RecordLabelOf(recordType_) + " at byte " + std::to_string(recordOffset_),
                    problem);
}

void Parser::FailTruncated() const {
    Fail("input ends after " + std::to_string(bytes_.size()) + " bytes, inside the record");
}

// For errors found after reading, when pos_ and the current record no longer say where the problem
// lies.
void Parser::FailAt(size_t offset, RecordType record, std::string_view problem) const {
    throw NrbfError(offset, RecordTypeName(record), problem);
}

}  // namespace

Graph NrbfReader::Read(std::span<const uint8_t> bytes) {
    // One scratch kept for every read. Not one per thread: the first use of a thread-local
    // with a destructor takes the program loader's lock, which a module being opened in the
    // background (the video decoder) holds for tens of milliseconds.
    static std::mutex mutex;
    static Scratch scratch;
    const std::lock_guard lock(mutex);
    // The Parser is a temporary, destroyed at the end of this statement, so its trim of the
    // scratch still happens under the lock.
    return Parser(bytes, scratch).ReadGraph();
}

}  // namespace sb::nrbf
