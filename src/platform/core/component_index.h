#pragma once

#include <cstddef>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/type_cache.h"

namespace sb {

class Component;
class SceneObject;

/// The registered components of each type that has been looked for, kept in the order a walk
/// over the engine's objects would meet them (objects in creation order, then each object's
/// components in attachment order). Finding every component of a type then costs its matches,
/// not a look at every component of every object. A type's list is built from the objects on
/// its first query and kept up to date from then on.
class ComponentIndex {
  public:
    /// Whether a component is of the queried type (or derives from it).
    using Matcher = bool (*)(const Component&);

    /// The components of `type`, active or not, including those being destroyed in this frame.
    /// `objects` is the engine's object list (null slots skipped), read on the first query.
    const std::vector<Component*>& Members(const std::type_info& type, Matcher matches,
                                           const std::vector<SceneObject*>& objects);

    /// A newly registered object: its place is after every object registered before it.
    void AddObject(const SceneObject& object);
    /// An object about to be unregistered; its components leave every list.
    void RemoveObject(const SceneObject& object);
    /// A component just attached to a registered object, after that object's others.
    void AddComponent(Component& component);
    /// A component leaving a registered object.
    void RemoveComponent(const Component& component);
    /// Every list is dropped (the engine is going).
    void Clear() {
        recent_.Clear();
        listsOf_.clear();
        lists_.clear();
    }

  private:
    struct List {
        Matcher matches;
        /// The matcher's answer for each type of component met so far: the cast it stands for
        /// costs far more than the look-up, and every spawned object's components are asked.
        std::unordered_map<const std::type_info*, bool> answers;
        std::vector<Component*> members;
        bool Matches(const Component& component);
        /// Members of objects before `object` come first; returns where the object's own start.
        std::vector<Component*>::iterator FirstOf(const SceneObject& object);
        std::vector<Component*>::iterator PastLastOf(const SceneObject& object);
    };

    /// The lists a component of this (most derived) type belongs to, worked out on the first
    /// registration of one: an object then meets only its own components' lists, not every
    /// list with every component. Forgotten when a list is added.
    const std::vector<List*>& ListsOf(const Component& component);

    std::unordered_map<std::type_index, List> lists_;
    std::unordered_map<const std::type_info*, std::vector<List*>> listsOf_;
    /// Lists found before, by typeid address (map nodes do not move).
    TypeCache<List> recent_;
};

}  // namespace sb
