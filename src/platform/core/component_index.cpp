/*
 * Answers searches by component type from sorted lists instead of walking the objects again.
 * Members fills a list on its first query; the add and remove calls then reach the lists concerned
 * through ListsOf, which remembers them per concrete type. An object's range in a list is found by
 * binary search on its index, so the object must still have its index when it or a component of it
 * is removed.
 */
#include "platform/core/component_index.h"

#include <algorithm>

#include "platform/core/scene_object.h"

namespace sb {

// The engine's object indices grow along its list and keep their order when it is compacted,
// so every list is sorted by its members' object index.

std::vector<Component*>::iterator ComponentIndex::List::FirstOf(const SceneObject& object) {
    // With members of objects 2, 5, 5 and 9, object 5 gives position 1 here and 3 in PastLastOf.
    // An object without members gives the same position in both, an empty range.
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
    // typeid of a reference gives the most derived type, so the matcher runs once for each
    // concrete type in this list.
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
    // The remembered answers were worked out without the new list and would leave it out of later
    // updates.
    listsOf_.clear();
    list.matches = matches;
    for (const SceneObject* object : objects) {
        if (!object) continue;
        for (const auto& c : object->Components()) {
            if (list.Matches(*c)) list.members.push_back(c.get());
        }
    }
    return list.members;
}

const std::vector<ComponentIndex::List*>& ComponentIndex::ListsOf(const Component& component) {
    const auto [at, added] = listsOf_.try_emplace(&typeid(component));
    if (added) {
        for (auto& [type, list] : lists_) {
            if (list.Matches(component)) at->second.push_back(&list);
        }
    }
    return at->second;
}

void ComponentIndex::AddObject(const SceneObject& object) {
    // With no list yet there is nothing to update; a first query reads the objects itself.
    if (lists_.empty()) return;
    for (const auto& c : object.Components()) {
        for (List* list : ListsOf(*c)) list->members.push_back(c.get());
    }
}

void ComponentIndex::RemoveObject(const SceneObject& object) {
    if (lists_.empty()) return;
    // A list that two of the object's components belong to is left with nothing to erase the
    // second time.
    for (const auto& c : object.Components()) {
        for (List* list : ListsOf(*c))
            list->members.erase(list->FirstOf(object), list->PastLastOf(object));
    }
}

void ComponentIndex::AddComponent(Component& component) {
    for (List* list : ListsOf(component))
        list->members.insert(list->PastLastOf(component.GetObject()), &component);
}

void ComponentIndex::RemoveComponent(const Component& component) {
    for (List* list : ListsOf(component)) {
        const auto end = list->PastLastOf(component.GetObject());
        // An object may hold several components of one type, so the exact one is looked for within
        // its range.
        const auto at = std::find(list->FirstOf(component.GetObject()), end, &component);
        if (at != end) list->members.erase(at);
    }
}

}  // namespace sb
