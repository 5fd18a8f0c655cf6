#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/nrbf/nrbf_graph.h"

namespace sb::nrbf {

/// Writes a graph the way the .NET serializer lays it out, so that it reads the bytes back
/// into classes of the same names: the root gets id 1; each class is described once (with
/// member types) and later objects of it refer to that description by id; each library is
/// announced just before the first class record that needs it; objects of value-type
/// classes (enumerations) are written inline under negative ids; other objects are written
/// once, after the root in the order first referenced, and referred to by id; equal strings
/// are written once and referred to after that. A graph without a root is written as a null
/// graph (root id 0 and one null record).
class NrbfWriter {
  public:
    /// Appends the bytes to `out`. The graph must be well formed (indices in range, values
    /// of Primitive members primitive) and free of cycles through value-type objects.
    static void Write(const GraphView& graph, std::vector<uint8_t>& out);
    static std::vector<uint8_t> Write(const GraphView& graph);

  private:
    NrbfWriter(const GraphView& graph, std::vector<uint8_t>& out);

    void WriteGraph();
    void WriteObject(uint32_t objectIndex, int32_t id);
    void WriteClassDescription(const ClassInfo& info, int32_t id);
    void WriteMember(const MemberInfo& member, const Value& value);
    void WriteString(std::string_view text);
    int32_t LibraryId(std::string_view name);
    int32_t ReferenceId(uint32_t objectIndex);

    void Byte(uint8_t value) { out_.push_back(value); }
    void Int32(int32_t value);
    void Fixed(uint64_t value, size_t size);
    void LengthPrefixed(std::string_view text);
    void Primitive(PrimitiveType type, const Value& value);

    const GraphView& graph_;
    std::vector<uint8_t>& out_;
    int32_t nextId_ = 1;
    std::vector<int32_t> objectIds_;
    std::vector<int32_t> classIds_;
    std::vector<std::pair<std::string_view, int32_t>> libraries_;
    std::vector<std::pair<std::string_view, int32_t>> strings_;
    std::vector<uint32_t> queue_;
};

}  // namespace sb::nrbf
