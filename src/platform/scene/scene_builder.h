#pragma once

#include <filesystem>

#include "platform/core/staged_objects.h"

namespace sb {

class Engine;
class ObjectTemplate;
class SceneCatalog;

/// Builds every object of a scene file; templates it names come from `catalog`. Throws
/// SceneError naming the file, object and field.
StagedObjects BuildSceneFile(Engine& engine, SceneCatalog& catalog,
                             const std::filesystem::path& file);
/// Builds a fresh copy of a template. Throws SceneError.
StagedObjects BuildFromTemplate(Engine& engine, SceneCatalog& catalog,
                                const ObjectTemplate& source);

}  // namespace sb
