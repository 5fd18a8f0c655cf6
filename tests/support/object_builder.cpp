/*
 * Builds one scene object as a JSON value that each call edits in place, returning the builder for
 * chaining. Tag, Layer, At and Inactive overwrite their key, while With and Child append to a
 * list.
 */
#include "support/object_builder.h"

#include <gtest/gtest.h>

namespace sb::testing {

ObjectBuilder& ObjectBuilder::Tag(const std::string& tag) {
    json_["tag"] = tag;
    return *this;
}

ObjectBuilder& ObjectBuilder::Layer(const Json& layer) {
    json_["layer"] = layer;
    return *this;
}

ObjectBuilder& ObjectBuilder::At(Vector2 position) {
    json_["position"] = Pair(position);
    return *this;
}

ObjectBuilder& ObjectBuilder::At(Vector2 position, float z) {
    json_["position"] = {position.x, position.y, z};
    return *this;
}

ObjectBuilder& ObjectBuilder::Inactive() {
    json_["active"] = false;
    return *this;
}

ObjectBuilder& ObjectBuilder::With(const std::string& type, const Json& fields) {
    Json component{{"type", type}};
    // Fields are merged over the type, so a "type" among them would replace it. update() throws on
    // null, hence the check.
    if (!fields.is_null()) component.update(fields);
    json_["components"].push_back(std::move(component));
    return *this;
}

ObjectBuilder& ObjectBuilder::Set(const std::string& type, const Json& fields) {
    // With no components yet, this lookup creates a null entry that loops zero times; With then
    // turns it into an array.
    for (Json& component : json_["components"]) {
        if (component.value("type", "") == type) {
            if (!fields.is_null()) component.update(fields);
            return *this;
        }
    }
    return With(type, fields);
}

ObjectBuilder& ObjectBuilder::Child(const Json& child) {
    json_["children"].push_back(child);
    return *this;
}

ObjectBuilder ObjectBuilder::FromJson(Json object) {
    ObjectBuilder builder("");
    // Replaces the whole value, so the empty name from the constructor does not stay behind as a
    // "name" key.
    builder.json_ = std::move(object);
    return builder;
}

ObjectBuilder ObjectNamed(const std::string& name) {
    return ObjectBuilder(name);
}

ObjectBuilder Placed(const std::string& templateName, const std::string& name) {
    Json placed{{"template", templateName}};
    if (!name.empty()) placed["name"] = name;
    return ObjectBuilder::FromJson(std::move(placed));
}

Json Parsed(const std::string& text) {
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& error) {
        ADD_FAILURE() << "test JSON does not parse: " << error.what() << "\n" << text;
        // The failure is not fatal, so the caller goes on with an empty object.
        return Json::object();
    }
}

Json Pair(Vector2 v) {
    return {v.x, v.y};
}

}  // namespace sb::testing
