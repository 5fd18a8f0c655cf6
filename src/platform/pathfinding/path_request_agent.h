#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/pathfinding/path_result.h"

namespace sb {

/// An object's link to the path-finding service: asks for paths and says whether the last one
/// has come back. Callbacks run on the main thread in a later frame, in request order across
/// all agents.
class PathRequestAgent : public Component {
  public:
    using Callback = std::function<void(const PathResult&)>;

    /// Asks for a path between two world positions (only x and y count). A request still
    /// waiting is dropped: its callback never runs, since only the newest path is of use.
    /// Nothing is delivered to an agent destroyed before its result is due.
    void RequestPath(Vector3 from, Vector3 to, Callback onComplete);
    /// True when no request of this agent is waiting for its result.
    bool IsDone() const { return waiting_ == 0; }

  private:
    void Complete(std::uint64_t ticket, const PathResult& result, const Callback& onComplete);

    std::uint64_t waiting_ = 0;  // service ticket of the request still waiting, 0 for none
};

}  // namespace sb
