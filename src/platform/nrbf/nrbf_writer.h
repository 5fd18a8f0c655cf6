#pragma once

#include <cstdint>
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
};

}  // namespace sb::nrbf
