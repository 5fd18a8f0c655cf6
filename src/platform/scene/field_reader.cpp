#include "platform/scene/field_reader.h"

#include <cmath>
#include <limits>

#include "platform/core/engine.h"
#include "platform/scene/build_context.h"
#include "platform/scene/scene_catalog.h"
#include "platform/scene/scene_error.h"

namespace sb {

namespace {

const nlohmann::json& J(const void* json) {
    return *static_cast<const nlohmann::json*>(json);
}

}  // namespace

FieldReader::FieldReader(const void* json, BuildContext& context, SceneObject& owner,
                         std::string field)
    : json_(json), context_(&context), owner_(&owner), field_(std::move(field)) {}

bool FieldReader::IsNull() const {
    return J(json_).is_null();
}
bool FieldReader::IsBool() const {
    return J(json_).is_boolean();
}
bool FieldReader::IsNumber() const {
    return J(json_).is_number();
}
bool FieldReader::IsInteger() const {
    return J(json_).is_number_integer();
}
bool FieldReader::IsString() const {
    return J(json_).is_string();
}
bool FieldReader::IsArray() const {
    return J(json_).is_array();
}
bool FieldReader::IsObject() const {
    return J(json_).is_object();
}

bool FieldReader::AsBool() const {
    if (!IsBool()) Fail("expected true or false");
    return J(json_).get<bool>();
}

int FieldReader::AsInt() const {
    const auto& j = J(json_);
    if (j.is_number_integer()) {
        const auto v = j.get<int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            Fail("whole number out of range");
        return static_cast<int>(v);
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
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
    const double d = J(json_).get<double>();
    if (!(std::abs(d) < kBeyondFloat)) Fail("a number beyond single precision");
    return static_cast<float>(d);
}

std::string FieldReader::AsString() const {
    if (!IsString()) Fail("expected a text");
    return J(json_).get<std::string>();
}

Value FieldReader::AsValue() const {
    const auto& j = J(json_);
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_number_integer()) return AsInt();
    if (j.is_number()) return j.get<float>();
    if (j.is_string()) return j.get<std::string>();
    if (j.is_null()) return {};
    Fail("expected a plain value (true/false, a number or a text)");
}

size_t FieldReader::Size() const {
    const auto& j = J(json_);
    return j.is_array() || j.is_object() ? j.size() : 0;
}

FieldReader FieldReader::At(size_t index) const {
    if (!IsArray() || index >= Size()) Fail("no element " + std::to_string(index));
    return FieldReader(&J(json_)[index], *context_, *owner_,
                       field_ + "[" + std::to_string(index) + "]");
}

bool FieldReader::Has(std::string_view key) const {
    return IsObject() && J(json_).contains(key);
}

FieldReader FieldReader::Member(std::string_view key) const {
    if (!Has(key)) Fail("missing member '" + std::string(key) + "'");
    return FieldReader(&J(json_)[std::string(key)], *context_, *owner_,
                       field_ + "." + std::string(key));
}

void FieldReader::Fail(std::string_view why) const {
    throw SceneError(context_->file->file + ": object '" + owner_->Path() + "': field '" +
                     field_ + "': " + std::string(why));
}

void FieldReader::Later(std::function<void()> fixup) const {
    context_->state->fixups.push_back(std::move(fixup));
}

SceneObject* FieldReader::ResolvePath(std::string_view path) const {
    Transform* current = nullptr;
    if (path == ".") return owner_;
    if (path.starts_with("./") || path.starts_with("../")) {
        current = &owner_->GetTransform();
        while (path.starts_with("../") || path.starts_with("./")) {
            if (path.starts_with("../")) {
                current = current ? current->Parent() : nullptr;
                path.remove_prefix(3);
            } else {
                path.remove_prefix(2);
            }
        }
        if (!current) return nullptr;
        Transform* found = current->Find(path);
        return found ? &found->GetObject() : nullptr;
    }
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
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
    return sb::FindTemplate(*context_, name);
}

std::shared_ptr<const ObjectTemplate> FindTemplate(const BuildContext& context,
                                                   std::string_view name) {
    const auto& local = context.file->templates;
    if (auto it = local.find(std::string(name)); it != local.end()) {
        auto description = std::make_shared<ObjectTemplate::Description>();
        description->file = context.file;
        description->object = it->second;
        return std::make_shared<ObjectTemplate>(std::string(name), std::move(description));
    }
    return context.state->catalog->LoadTemplate(name);
}

}  // namespace sb
