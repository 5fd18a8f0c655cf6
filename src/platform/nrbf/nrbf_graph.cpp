/*
 * Looks a member up by name: its position in the class's list is its offset from the object's
 * firstValue.
 */
#include "platform/nrbf/nrbf_graph.h"

namespace sb::nrbf {

const Value* GraphView::Member(const Object& object, std::string_view name) const {
    const auto& members = ClassOf(object).members;
    for (size_t i = 0; i < members.size(); ++i) {
        if (members[i].name == name) return &values[object.firstValue + i];
    }
    return nullptr;
}

}  // namespace sb::nrbf
