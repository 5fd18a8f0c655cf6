#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sb {

class SceneObject;

/// The registered objects of each tag, in the order they were registered (the order of the
/// engine's object list), so that finding by tag costs the tag's members rather than a look at
/// every object. A removed object leaves an empty slot (null) until Compact, which the engine
/// calls with its own list's compaction.
///
/// Objects without a tag ("Untagged": most of them, every shot included) are not listed: the
/// engine finds those by walking its own list, which holds them in the same order.
class TagIndex {
  public:
    /// The tag of an object that was given none.
    static constexpr std::string_view kUntagged = "Untagged";

    /// A newly registered object: it comes after every object registered before it.
    void Add(SceneObject& object);
    /// An object about to be unregistered.
    void Remove(const SceneObject& object);
    /// A registered object whose tag was `oldTag` and is now its current one.
    void Retag(SceneObject& object, std::string_view oldTag);
    /// The objects of `tag`, active or not, with empty slots; null when none ever had it, and
    /// for kUntagged.
    const std::vector<SceneObject*>* Members(std::string_view tag) const;
    /// Drops the empty slots that removals left, in the lists where they have become a good
    /// part of the list (the others keep them, and finds skip them).
    void Compact();

  private:
    struct List {
        std::vector<SceneObject*> members;
        /// Each member's registration number, ascending: where an object sits in `members`.
        std::vector<std::uint64_t> serials;
        size_t holes = 0;
        bool queued = false;
    };
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };

    List* Find(std::string_view tag);
    static void Insert(List& list, SceneObject& object);
    void Take(List& list, const SceneObject& object);

    std::unordered_map<std::string, List, NameHash, std::equal_to<>> lists_;
    std::vector<List*> holed_;
};

}  // namespace sb
