/*
 * Collects the components whose type has the operation, then calls it on each through a guard,
 * looking every receiver up again just before its turn.
 */
#include "platform/services/operation_calls.h"

#include <vector>

#include "platform/core/guard.h"
#include "platform/core/scene_object.h"
#include "platform/core/type_registry.h"

namespace sb {

bool CallOnEveryComponent(SceneObject& target, const std::string& operation,
                          const Value& argument) {
    std::vector<Weak<Component>> receivers;
    for (const auto& c : target.Components()) {
        if (c->Type().FindOperation(operation)) receivers.emplace_back(c.get());
    }
    for (const Weak<Component>& weak : receivers) {
        if (Component* receiver = weak.Get()) {
            const OperationInfo* op = receiver->Type().FindOperation(operation);
            GuardCallback(operation.c_str(), [&] { op->call(*receiver, argument); });
        }
    }
    // Tells whether a receiver was found, not whether its call succeeded: true even when each call
    // threw.
    return !receivers.empty();
}

}  // namespace sb
