#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sb {

class ObjectTemplate;
struct ParsedFile;

/// The scene and template files that exist. Names come from save files and scene data, so they
/// are looked up among the files found, never joined into a path: "../x" is simply unknown.
class SceneCatalog {
  public:
    SceneCatalog(std::filesystem::path scenesFolder, std::filesystem::path templatesFolder);
    ~SceneCatalog();

    bool HasScene(std::string_view name) const { return SceneFile(name).has_value(); }
    std::optional<std::filesystem::path> SceneFile(std::string_view name) const;
    std::vector<std::string> SceneNames() const;

    /// A template from the template folder, parsed once. Throws SceneError for a damaged file;
    /// null for an unknown name.
    std::shared_ptr<const ObjectTemplate> LoadTemplate(std::string_view name);
    /// As LoadTemplate, but a damaged file is logged and gives null.
    std::shared_ptr<const ObjectTemplate> FindTemplate(std::string_view name);

    /// Reads and parses a JSON file. Throws SceneError.
    static std::shared_ptr<ParsedFile> ParseFile(const std::filesystem::path& file);

  private:
    static std::map<std::string, std::filesystem::path, std::less<>> List(
        const std::filesystem::path& folder);

    std::map<std::string, std::filesystem::path, std::less<>> scenes_;
    std::map<std::string, std::filesystem::path, std::less<>> templateFiles_;
    std::map<std::string, std::shared_ptr<const ObjectTemplate>, std::less<>> templates_;
};

}  // namespace sb
