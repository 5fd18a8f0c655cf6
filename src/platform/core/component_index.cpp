#include "platform/core/component_index.h"

#include <algorithm>

#include "platform/core/scene_object.h"

namespace sb {

// The engine's object indices grow along its list and keep their order when it is compacted,
// so every list is sorted by its members' object index.

std::vector<Component*>::iterator ComponentIndex::List::FirstOf(const SceneObject& object) {
    return std::partition_point(members.begin(), members.end(), [&](const Component* c) {
        return c->GetObject().index_ < object.index_;
    });
}

std::vector<Component*>::iterator ComponentIndex::List::PastLastOf(const SceneObject& object) {
    return std::partition_point(members.begin(), members.end(), [&](const Component* c) {
        return c->GetObject().index_ <= object.index_;
    });
}

bool ComponentIndex::List::Matches(const Component& component) {
    const auto [at, added] = answers.try_emplace(&typeid(component), false);
    if (added) at->second = matches(component);
    return at->second;
}

const std::vector<Component*>& ComponentIndex::Members(const std::type_info& type, Matcher matches,
                                                       const std::vector<SceneObject*>& objects) {
    if (const List* known = recent_.Find(type)) return known->members;
    auto [at, added] = lists_.try_emplace(std::type_index(type));
    List& list = at->second;
    recent_.Remember(type, &list);
    if (!added) return list.members;
    list.matches = matches;
    for (const SceneObject* object : objects) {
        if (!object) continue;
        for (const auto& c : object->Components()) {
            if (list.Matches(*c)) list.members.push_back(c.get());
        }
    }
    return list.members;
}

void ComponentIndex::AddObject(const SceneObject& object) {
    for (auto& [type, list] : lists_) {
        for (const auto& c : object.Components()) {
            if (list.Matches(*c)) list.members.push_back(c.get());
        }
    }
}

void ComponentIndex::RemoveObject(const SceneObject& object) {
    for (auto& [type, list] : lists_)
        list.members.erase(list.FirstOf(object), list.PastLastOf(object));
}

void ComponentIndex::AddComponent(Component& component) {
    for (auto& [type, list] : lists_) {
        if (list.Matches(component))
            list.members.insert(list.PastLastOf(component.GetObject()), &component);
    }
}

void ComponentIndex::RemoveComponent(const Component& component) {
    for (auto& [type, list] : lists_) {
        const auto end = list.PastLastOf(component.GetObject());
        const auto at = std::find(list.FirstOf(component.GetObject()), end, &component);
        if (at != end) list.members.erase(at);
    }
}

}  // namespace sb
