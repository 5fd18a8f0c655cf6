/*
 * Collects objects and templates as JSON and prints them as a scene, parsing objects given as text
 * and omitting the template section when it is empty.
 */
#include "support/scene_builder.h"

namespace sb::testing {

SceneBuilder& SceneBuilder::Add(const Json& object) {
    objects_.push_back(object.is_string() ? Parsed(object.get<std::string>()) : object);
    return *this;
}

SceneBuilder& SceneBuilder::Template(const std::string& name, const Json& object) {
    templates_[name] = object;
    return *this;
}

std::string SceneBuilder::Text() const {
    Json scene{{"objects", objects_}};
    if (!templates_.empty()) scene["templates"] = templates_;
    return scene.dump(2);
}

}  // namespace sb::testing
