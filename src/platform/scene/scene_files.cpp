/*
 * Connects the engine to the scene catalog: lookups go straight to it, while the two build methods
 * pass it to the scene builder and turn a SceneError into a logged message and an empty result.
 */
#include "platform/scene/scene_files.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/printable.h"
#include "platform/scene/scene_builder.h"
#include "platform/scene/scene_error.h"

namespace sb {

std::unique_ptr<SceneSource> OpenSceneFiles(Engine& engine,
                                            const std::filesystem::path& assetsFolder) {
    return std::make_unique<SceneFiles>(engine, assetsFolder);
}

// The engine is held by reference, so it must outlive this object.
SceneFiles::SceneFiles(Engine& engine, const std::filesystem::path& assetsFolder)
    : engine_(engine), catalog_(assetsFolder / "scenes", assetsFolder / "templates") {}

bool SceneFiles::HasScene(std::string_view name) const {
    return catalog_.HasScene(name);
}

std::optional<StagedObjects> SceneFiles::BuildScene(std::string_view name) {
    const auto file = catalog_.SceneFile(name);
    // An unknown name ends here, so the builder is only called with a file the catalog gave.
    if (!file) {
        Log::Error("unknown scene '" + Printable(name) + "'");
        return std::nullopt;
    }
    try {
        return BuildSceneFile(engine_, catalog_, *file);
    } catch (const SceneError& e) {
        Log::Error(e.what());
        return std::nullopt;
    }
}

std::optional<StagedObjects> SceneFiles::BuildCopy(const ObjectTemplate& source) {
    try {
        return BuildFromTemplate(engine_, catalog_, source);
    } catch (const SceneError& e) {
        Log::Error(e.what());
        return std::nullopt;
    }
}

std::shared_ptr<const ObjectTemplate> SceneFiles::FindTemplate(std::string_view name) {
    return catalog_.FindTemplate(name);
}

}  // namespace sb
