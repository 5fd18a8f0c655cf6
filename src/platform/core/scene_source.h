#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/core/staged_objects.h"

namespace sb {

class Engine;
class ObjectTemplate;

/// Where the engine's scenes and templates come from. The engine only asks for objects by
/// name; reading files and building components from them is the source's business, so the
/// object model does not depend on the file format.
class SceneSource {
  public:
    virtual ~SceneSource() = default;

    virtual bool HasScene(std::string_view name) const = 0;
    /// Every object of the named scene, staged; nothing (with the reason logged) for an
    /// unknown name or a file that does not build.
    virtual std::optional<StagedObjects> BuildScene(std::string_view name) = 0;
    /// A fresh copy of a template, staged; nothing (with the reason logged) when its values
    /// do not fit.
    virtual std::optional<StagedObjects> BuildCopy(const ObjectTemplate& source) = 0;
    /// A template of the template folder by name; null (a damaged file logged) when there is
    /// none to give.
    virtual std::shared_ptr<const ObjectTemplate> FindTemplate(std::string_view name) = 0;
};

/// The scene and template files of `assetsFolder` (its scenes/ and templates/ folders). Made by
/// the scene file reader, which is the one implementation.
std::unique_ptr<SceneSource> OpenSceneFiles(Engine& engine,
                                            const std::filesystem::path& assetsFolder);

}  // namespace sb
