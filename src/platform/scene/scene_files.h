#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/core/scene_source.h"
#include "platform/scene/scene_catalog.h"

namespace sb {

/// The engine's scenes and templates read from the assets folder's JSON files.
class SceneFiles : public SceneSource {
  public:
    SceneFiles(Engine& engine, const std::filesystem::path& assetsFolder);

    bool HasScene(std::string_view name) const override;
    std::optional<StagedObjects> BuildScene(std::string_view name) override;
    std::optional<StagedObjects> BuildCopy(const ObjectTemplate& source) override;
    std::shared_ptr<const ObjectTemplate> FindTemplate(std::string_view name) override;

  private:
    Engine& engine_;
    SceneCatalog catalog_;
};

}  // namespace sb
