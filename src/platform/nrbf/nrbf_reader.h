#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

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
};

}  // namespace sb::nrbf
