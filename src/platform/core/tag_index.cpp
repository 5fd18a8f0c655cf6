/*
 * Keeps two parallel vectors per tag: object pointers and their ascending registration numbers. A
 * removal nulls the pointer but leaves the number, so binary search still works and nothing shifts
 * until Compact squeezes the list. Lists with enough holes are queued in holed_ by address, which
 * stays valid because no entry of lists_ is erased and unordered_map does not move its elements.
 */
#include "platform/core/tag_index.h"

#include <algorithm>

#include "platform/core/scene_object.h"

namespace sb {

TagIndex::List* TagIndex::Find(std::string_view tag) {
    if (tag == kUntagged) return nullptr;
    const auto at = lists_.find(tag);
    return at == lists_.end() ? nullptr : &at->second;
}

const std::vector<SceneObject*>* TagIndex::Members(std::string_view tag) const {
    if (tag == kUntagged) return nullptr;
    const auto at = lists_.find(tag);
    return at == lists_.end() ? nullptr : &at->second.members;
}

// An object retagged back before a compaction can meet its own hole under the same number;
// lower_bound puts the live entry ahead of the hole, where Take finds it first.
void TagIndex::Insert(List& list, SceneObject& object) {
    // Registration numbers only grow, so a new object goes at the end; a retagged one goes
    // back among the others at its place.
    const auto at = std::lower_bound(list.serials.begin(), list.serials.end(), object.serial_);
    const auto offset = at - list.serials.begin();
    list.serials.insert(at, object.serial_);
    list.members.insert(list.members.begin() + offset, &object);
}

void TagIndex::Take(List& list, const SceneObject& object) {
    const auto at = std::lower_bound(list.serials.begin(), list.serials.end(), object.serial_);
    if (at == list.serials.end() || *at != object.serial_) return;
    list.members[at - list.serials.begin()] = nullptr;
    ++list.holes;
    constexpr size_t kFewHoles = 16;
    // A list of 40 members is queued at its 16th hole, one of 100 at its 25th; `queued` keeps a
    // list from entering holed_ twice.
    if (list.queued || list.holes < kFewHoles || list.holes * 4 < list.members.size()) return;
    holed_.push_back(&list);
    list.queued = true;
}

void TagIndex::Add(SceneObject& object) {
    if (object.Tag() == kUntagged) return;
    auto [at, added] = lists_.try_emplace(object.Tag());
    Insert(at->second, object);
}

void TagIndex::Remove(const SceneObject& object) {
    if (List* list = Find(object.Tag())) Take(*list, object);
}

// The object already carries its new tag, so its old list can only be reached through `oldTag`.
void TagIndex::Retag(SceneObject& object, std::string_view oldTag) {
    if (List* old = Find(oldTag)) Take(*old, object);
    Add(object);
}

void TagIndex::Compact() {
    for (List* list : holed_) {
        size_t kept = 0;
        for (size_t i = 0; i < list->members.size(); ++i) {
            if (!list->members[i]) continue;
            list->members[kept] = list->members[i];
            list->serials[kept++] = list->serials[i];
        }
        list->members.resize(kept);
        list->serials.resize(kept);
        list->holes = 0;
        list->queued = false;
    }
    holed_.clear();
}

}  // namespace sb
