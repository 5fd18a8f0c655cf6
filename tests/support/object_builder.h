#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/math.h"

namespace sb::testing {

using Json = nlohmann::json;

/// One object of a scene or template file, built as JSON (see scene_builder.h).
class ObjectBuilder {
  public:
    explicit ObjectBuilder(const std::string& name) : json_{{"name", name}} {}
    /// Goes on from an object already written as JSON.
    static ObjectBuilder FromJson(Json object);

    ObjectBuilder& Tag(const std::string& tag);
    /// A layer number or name.
    ObjectBuilder& Layer(const Json& layer);
    ObjectBuilder& At(Vector2 position);
    ObjectBuilder& At(Vector2 position, float z);
    ObjectBuilder& Inactive();
    /// Adds a component of `type` with `fields` (one more, even when the object has one); null
    /// fields are none.
    ObjectBuilder& With(const std::string& type, const Json& fields = Json::object());
    /// Merges `fields` into the first component of `type`, adding one when there is none.
    ObjectBuilder& Set(const std::string& type, const Json& fields);
    ObjectBuilder& Child(const Json& child);

    const Json& ToJson() const { return json_; }
    operator const Json&() const { return json_; }  // NOLINT: stands wherever JSON does

  private:
    Json json_;
};

ObjectBuilder ObjectNamed(const std::string& name);
/// A copy of the template `templateName`; `name`, when given, renames it.
ObjectBuilder Placed(const std::string& templateName, const std::string& name = "");
/// JSON written out by hand; a malformed text fails the test with the parser's message.
Json Parsed(const std::string& text);
Json Pair(Vector2 v);

}  // namespace sb::testing
