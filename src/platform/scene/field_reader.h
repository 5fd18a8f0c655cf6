#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/value.h"
#include "platform/scene/scene_value.h"

namespace sb {

class BuildContext;
class ObjectTemplate;
class SceneObject;

/// A read-only view of one field value in a scene or template file, handed to field codecs.
/// Reading a value of the wrong kind fails with a SceneError that names the file, the object
/// path and the field. References to other objects are resolved in a later pass (Later), once
/// every object of the file exists.
class FieldReader {
  public:
    /// The value's name in messages is `owner` and `key` joined by a dot (`key` alone when
    /// `owner` is empty), then the elements and members within it ("[2].x") that At and Member
    /// lead to.
    FieldReader(SceneValue value, BuildContext& context, SceneObject& object,
                std::string_view owner, std::string_view key);

    bool IsNull() const;
    bool IsBool() const;
    bool IsNumber() const;
    bool IsInteger() const;
    bool IsString() const;
    bool IsArray() const;
    bool IsObject() const;

    bool AsBool() const;
    int AsInt() const;
    float AsFloat() const;
    std::string AsString() const;
    /// A plain JSON value (bool, number or string) as an operation argument.
    Value AsValue() const;

    size_t Size() const;
    FieldReader At(size_t index) const;
    bool Has(std::string_view key) const;
    FieldReader Member(std::string_view key) const;

    [[noreturn]] void Fail(std::string_view why) const;

    SceneObject& Owner() const { return *object_; }
    std::string FieldName() const;

    /// Runs `fixup` after every object of the file has been built (for references); fixups run
    /// in the order they were registered.
    void Later(std::function<void()> fixup) const;
    /// An object by path: "Root/Child" from the file's roots, "." for the owner, "./Child" or
    /// "../Sibling" relative to it. Null when nothing matches (only valid inside Later).
    SceneObject* ResolvePath(std::string_view path) const;
    /// A template by name: the file's own templates first, then the template folder.
    std::shared_ptr<const ObjectTemplate> FindTemplate(std::string_view name) const;

  private:
    FieldReader(SceneValue value, const FieldReader& within);

    // The name is put together only for a message: building a scene reads many thousands of
    // fields and fails on none. `owner_` and `key_` point into the component type and the
    // parsed file, which outlive the build and its fixups; the way from `field_` (the field's
    // whole value) down to `value_` is found in the file then.
    SceneValue field_;
    SceneValue value_;
    BuildContext* context_;
    SceneObject* object_;
    std::string_view owner_;
    std::string_view key_;
};

}  // namespace sb
