#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "platform/scene/scene_document.h"

namespace sb {

/// One value of a SceneDocument, by reference: cheap to copy, valid while the document lives.
/// A default-made one (what Find gives for a missing member) tests false and reads as null
/// with no elements.
class SceneValue {
  public:
    using Kind = SceneDocument::Kind;

    SceneValue() = default;
    SceneValue(const SceneDocument& document, std::uint32_t node)
        : document_(&document), node_(node) {}

    explicit operator bool() const { return document_ != nullptr; }
    bool operator==(const SceneValue&) const = default;

    Kind GetKind() const { return document_ ? Entry().kind : Kind::kNull; }
    bool IsNull() const { return GetKind() == Kind::kNull; }
    bool IsBool() const { return GetKind() == Kind::kBool; }
    bool IsNumber() const { return IsInteger() || GetKind() == Kind::kFloat; }
    /// A whole number as written (no fraction, no exponent).
    bool IsInteger() const { return GetKind() == Kind::kInteger || GetKind() == Kind::kUnsigned; }
    bool IsFloat() const { return GetKind() == Kind::kFloat; }
    bool IsString() const { return GetKind() == Kind::kString; }
    bool IsArray() const { return GetKind() == Kind::kArray; }
    bool IsObject() const { return GetKind() == Kind::kObject; }

    bool Bool() const { return Entry().number.flag; }
    /// A whole number; one above the signed range is its top, so that range checks refuse it.
    std::int64_t Integer() const {
        return GetKind() == Kind::kUnsigned ? std::numeric_limits<std::int64_t>::max()
                                            : Entry().number.integer;
    }
    /// Any number as a double.
    double Number() const {
        switch (GetKind()) {
            case Kind::kInteger:
                return static_cast<double>(Entry().number.integer);
            case Kind::kUnsigned:
                return static_cast<double>(Entry().number.whole);
            default:
                return Entry().number.real;
        }
    }
    std::string_view Text() const { return document_->TextAt(Entry().first, Entry().size); }

    /// An array's elements or an object's members; 0 for anything else.
    std::size_t Size() const { return IsArray() || IsObject() ? Entry().size : 0; }
    /// An array's element.
    SceneValue At(std::size_t index) const {
        return {*document_, document_->items_[Entry().first + index]};
    }
    /// An object's member `index`, in key order.
    std::string_view KeyAt(std::size_t index) const {
        const SceneDocument::Member& m = MemberAt(index);
        return document_->TextAt(m.keyOffset, m.keyLength);
    }
    SceneValue ValueAt(std::size_t index) const { return {*document_, MemberAt(index).node}; }
    /// An object's member by key; a value that tests false when there is none (or this is
    /// no object).
    SceneValue Find(std::string_view key) const {
        if (!IsObject()) return {};
        const SceneDocument::Member* begin = document_->members_.data() + Entry().first;
        const SceneDocument::Member* end = begin + Entry().size;
        const auto* found = std::lower_bound(
            begin, end, key, [this](const SceneDocument::Member& m, std::string_view k) {
                return SceneDocument::CompareKeys(document_->TextAt(m.keyOffset, m.keyLength), k) <
                       0;
            });
        if (found == end || SceneDocument::CompareKeys(
                                document_->TextAt(found->keyOffset, found->keyLength), key) != 0)
            return {};
        return {*document_, found->node};
    }
    bool Contains(std::string_view key) const { return static_cast<bool>(Find(key)); }

    /// How `inner`, a value within this one, is reached from it: "[2].x" for member "x" of
    /// element 2; empty for this value itself (or one not within it). For messages.
    std::string PathTo(SceneValue inner) const;

  private:
    const SceneDocument::Node& Entry() const { return document_->nodes_[node_]; }
    const SceneDocument::Member& MemberAt(std::size_t index) const {
        return document_->members_[Entry().first + index];
    }

    const SceneDocument* document_ = nullptr;
    std::uint32_t node_ = 0;
};

inline SceneValue SceneDocument::Root() const {
    return {*this, root_};
}

}  // namespace sb
