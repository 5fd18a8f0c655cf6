#include "platform/pathfinding/path_request_agent.h"

#include "platform/core/engine.h"
#include "platform/core/weak.h"
#include "platform/pathfinding/pathfinding_service.h"
#include "platform/scene/type_builder.h"

namespace sb {

SB_REGISTER_COMPONENT(PathRequestAgent) {}

void PathRequestAgent::RequestPath(Vector3 from, Vector3 to, Callback onComplete) {
    PathfindingService& service = GetEngine().Service<PathfindingService>();
    Weak<PathRequestAgent> self(this);
    // The ticket is known only after Request returns, so the callback reads it from a slot.
    auto ticket = std::make_shared<std::uint64_t>(0);
    *ticket = service.Request(
        from.XY(), to.XY(),
        [self, ticket, onComplete = std::move(onComplete)](const PathResult& result) {
            if (PathRequestAgent* agent = self.Get()) agent->Complete(*ticket, result, onComplete);
        });
    waiting_ = *ticket;
}

void PathRequestAgent::Complete(std::uint64_t ticket, const PathResult& result,
                                const Callback& onComplete) {
    if (ticket != waiting_) return;  // replaced or cancelled
    waiting_ = 0;
    if (onComplete) onComplete(result);
}

}  // namespace sb
