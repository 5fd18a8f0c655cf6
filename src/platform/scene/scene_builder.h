#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/core/scene_object.h"

namespace sb {

class Engine;
class ObjectTemplate;

/// Objects built from a file but not yet part of the running scene: no component has been
/// awoken, so dropping them runs no game code.
struct StagedObjects {
    std::vector<std::unique_ptr<SceneObject>> objects;  // every object, in file order
    std::vector<SceneObject*> roots;
};

/// Builds every object of a scene file. Throws SceneError naming the file, object and field.
StagedObjects BuildSceneFile(Engine& engine, const std::filesystem::path& file);
/// Builds a fresh copy of a template. Throws SceneError.
StagedObjects BuildFromTemplate(Engine& engine, const ObjectTemplate& source);

}  // namespace sb
