/*
 * Gives field codecs a checked view of one JSON value, together with the context and object it
 * belongs to. At and Member return readers for inner values that keep the outer field, so that
 * Fail can name the exact spot. Later puts fixups into the BuildState shared by the whole build,
 * and ResolvePath is meant for those fixups, since it searches the objects staged so far. Readers
 * hold bare pointers to their context and object, so a copy kept in a fixup must not outlive the
 * build.
 */
#include "platform/scene/field_reader.h"

#include <cmath>
#include <limits>

#include "platform/core/engine.h"
#include "platform/scene/build_context.h"
#include "platform/scene/scene_catalog.h"
#include "platform/scene/scene_error.h"

namespace sb {

FieldReader::FieldReader(SceneValue value, BuildContext& context, SceneObject& object,
                         std::string_view owner, std::string_view key)
    : field_(value),
      value_(value),
      context_(&context),
      object_(&object),
      owner_(owner),
      key_(key) {}

// Copies everything from `within`, then moves only `value_` inwards; `field_` stays the whole
// field, from which FieldName works out the way down.
FieldReader::FieldReader(SceneValue value, const FieldReader& within) : FieldReader(within) {
    value_ = value;
}

std::string FieldReader::FieldName() const {
    std::string name;
    if (!owner_.empty()) name.append(owner_).append(".");
    return name.append(key_).append(field_.PathTo(value_));
}

bool FieldReader::IsNull() const {
    return value_.IsNull();
}
bool FieldReader::IsBool() const {
    return value_.IsBool();
}
bool FieldReader::IsNumber() const {
    return value_.IsNumber();
}
bool FieldReader::IsInteger() const {
    return value_.IsInteger();
}
bool FieldReader::IsString() const {
    return value_.IsString();
}
bool FieldReader::IsArray() const {
    return value_.IsArray();
}
bool FieldReader::IsObject() const {
    return value_.IsObject();
}

bool FieldReader::AsBool() const {
    if (!IsBool()) Fail("expected true or false");
    return value_.Bool();
}

int FieldReader::AsInt() const {
    // A number written with a fraction or exponent is taken too if it is whole: 3.0 gives 3, while
    // 3.5 fails.
    if (value_.IsInteger()) {
        const int64_t v = value_.Integer();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            Fail("whole number out of range");
        return static_cast<int>(v);
    }
    if (value_.IsFloat()) {
        const double d = value_.Number();
        // The 2e9 bound lies below the largest int, 2147483647, so the cast cannot overflow.
        if (d == std::floor(d) && std::abs(d) < 2e9) return static_cast<int>(d);
    }
    Fail("expected a whole number");
}

float FieldReader::AsFloat() const {
    if (!IsNumber()) Fail("expected a number");
    // Every number that rounds to a finite float is taken (3.4028235e+38, the shortest text of
    // the largest one, included); beyond, it would be infinite, which the physics and the
    // drawing cannot place.
    static const double kBeyondFloat = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    // The limit is halfway between the largest float, 2^128 - 2^104, and 2^128; from that point
    // on, rounding to nearest gives infinity.
    const double d = value_.Number();
    // Written as a negated "less than" so that NaN, which compares false, fails as well.
    if (!(std::abs(d) < kBeyondFloat)) Fail("a number beyond single precision");
    return static_cast<float>(d);
}

std::string FieldReader::AsString() const {
    if (!IsString()) Fail("expected a text");
    return std::string(value_.Text());
}

Value FieldReader::AsValue() const {
    if (value_.IsBool()) return value_.Bool();
    // Tested before the general number case, so that a whole number reaches the operation as an
    // int and not as a float.
    if (value_.IsInteger()) return AsInt();
    if (value_.IsNumber()) return static_cast<float>(value_.Number());
    if (value_.IsString()) return std::string(value_.Text());
    if (value_.IsNull()) return {};
    Fail("expected a plain value (true/false, a number or a text)");
}

// Counts the members when the value is an object; the scale reading in scene_builder.cpp uses this
// for {"x", "y"}.
size_t FieldReader::Size() const {
    return value_.Size();
}

FieldReader FieldReader::At(size_t index) const {
    if (!IsArray() || index >= Size()) Fail("no element " + std::to_string(index));
    return FieldReader(value_.At(index), *this);
}

bool FieldReader::Has(std::string_view key) const {
    return value_.Contains(key);
}

FieldReader FieldReader::Member(std::string_view key) const {
    const SceneValue member = value_.Find(key);
    if (!member) Fail("missing member '" + std::string(key) + "'");
    return FieldReader(member, *this);
}

// The file comes from the context, so a field overridden by a placement is blamed on the placing
// file and not on the template's.
void FieldReader::Fail(std::string_view why) const {
    throw SceneError(context_->file->file + ": object '" + object_->Path() + "': field '" +
                     FieldName() + "': " + std::string(why));
}

void FieldReader::Later(std::function<void()> fixup) const {
    context_->state->fixups.push_back(std::move(fixup));
}

SceneObject* FieldReader::ResolvePath(std::string_view path) const {
    Transform* current = nullptr;
    if (path == ".") return object_;
    if (path.starts_with("./") || path.starts_with("../")) {
        current = &object_->GetTransform();
        while (path.starts_with("../") || path.starts_with("./")) {
            if (path.starts_with("../")) {
                // Climbing above a root leaves null; the remaining prefixes are still consumed,
                // and the check after the loop returns null.
                current = current ? current->Parent() : nullptr;
                path.remove_prefix(3);
            } else {
                path.remove_prefix(2);
            }
        }
        if (!current) return nullptr;
        // For "../../Lamp/Bulb" the loop climbs two parents and leaves "Lamp/Bulb" to be found
        // below. The climb is not stopped at a template copy's root, so it can reach the objects
        // around the copy.
        Transform* found = current->Find(path);
        return found ? &found->GetObject() : nullptr;
    }
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Within a template copy, the first part of a path must be the root's name as its file writes
    // it. Elsewhere the first staged root with that name is taken, so a later one of the same name
    // is not reached this way.
    if (context_->templateRoot) {
        if (rootName != context_->templateRootName) return nullptr;
        current = &context_->templateRoot->GetTransform();
    } else {
        for (SceneObject* root : context_->state->staged.roots) {
            if (root->name == rootName) {
                current = &root->GetTransform();
                break;
            }
        }
    }
    if (!current) return nullptr;
    Transform* found = current->Find(rest);
    return found ? &found->GetObject() : nullptr;
}

std::shared_ptr<const ObjectTemplate> FieldReader::FindTemplate(std::string_view name) const {
    // The qualifier is needed because the member function hides the free function of the same
    // name.
    return sb::FindTemplate(*context_, name);
}

std::shared_ptr<const ObjectTemplate> FindTemplate(const BuildContext& context,
                                                   std::string_view name) {
    const auto& local = context.file->templates;
    if (auto it = local.find(name); it != local.end()) {
        auto description = std::make_shared<ObjectTemplate::Description>();
        // The description shares ownership of the parsed file, because `object` is only a view
        // into that file's document.
        description->file = context.file;
        description->object = it->second;
        return std::make_shared<ObjectTemplate>(std::string(name), std::move(description));
    }
    return context.state->catalog->LoadTemplate(name);
}

}  // namespace sb
