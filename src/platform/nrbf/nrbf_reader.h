#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/nrbf/nrbf_error.h"
#include "platform/nrbf/nrbf_graph.h"

namespace sb::nrbf {

/// Reads one MS-NRBF graph: the header, the records of the graph in any order the .NET
/// serializer writes them (classes with or without member types, system classes, classes
/// by metadata id, strings, member references before or after their target, nulls, boxed
/// primitives, libraries of any name) and the message end; bytes after it are ignored.
/// Throws NrbfError for anything else. Every length and count is checked against the bytes
/// left before it is used, and nesting is bounded, so no input reads out of bounds or makes
/// it allocate more than a small multiple of its own size.
class NrbfReader {
  public:
    /// The graph's names and texts view into `bytes`: keep them alive while using it.
    static Graph Read(std::span<const uint8_t> bytes);

    /// Inline class records nested deeper than this are rejected.
    static constexpr int kMaxDepth = 32;

  private:
    struct Definition {
        int32_t id;
        ValueKind kind;
        uint32_t object;
        std::string_view text;
        size_t offset;
        RecordType record;
    };
    struct PendingReference {
        uint32_t valueIndex;
        int32_t id;
        size_t offset;
    };
    struct Library {
        int32_t id;
        std::string_view name;
    };
    struct ClassDefinition {
        int32_t objectId;
        uint32_t classIndex;
    };

    explicit NrbfReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    Graph ReadGraph();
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
    Value ReadPrimitive(PrimitiveType type);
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
    size_t ReadCount(size_t minimumBytesEach);
    void Need(size_t count);
    [[noreturn]] void Fail(std::string_view problem) const;
    [[noreturn]] void FailAt(size_t offset, RecordType record, std::string_view problem) const;

    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    size_t recordOffset_ = 0;
    std::string_view recordName_ = "SerializedStreamHeader";
    Graph graph_;
    size_t nullsPending_ = 0;
    std::vector<Definition> definitions_;
    std::vector<PendingReference> pending_;
    std::vector<Library> libraries_;
    std::vector<ClassDefinition> classDefinitions_;
};

}  // namespace sb::nrbf
