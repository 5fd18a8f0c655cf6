#include "platform/pathfinding/path_request_agent.h"

#include "platform/core/engine.h"
#include "platform/core/weak.h"
#include "platform/pathfinding/pathfinding_service.h"
#include "platform/scene/type_builder.h"

namespace sb {

SB_REGISTER_COMPONENT(PathRequestAgent) {}

void PathRequestAgent::RequestPath(Vector3 from, Vector3 to, Callback onComplete) {
    PathfindingService& service = GetEngine().Service<PathfindingService>();
    // The ticket is known only after Request returns, so the callback reads it from a slot.
    auto ticket = std::make_shared<std::uint64_t>(0);
    *ticket = service.Request(
        from.XY(), to.XY(),
        WhileAlive([this, ticket, onComplete = std::move(onComplete)](const PathResult& result) {
            Complete(*ticket, result, onComplete);
        }));
    waiting_ = *ticket;
}

void PathRequestAgent::Complete(std::uint64_t ticket, const PathResult& result,
                                const Callback& onComplete) {
    if (ticket != waiting_) return;  // replaced or cancelled
    waiting_ = 0;
    if (onComplete) onComplete(result);
}

}  // namespace sb
