/*
 * Lists the JSON files of two folders once, at construction, and turns template files into shared
 * objects on demand. A template request goes through the cache, then the file list, then
 * ParseFile, and its result stays cached for the catalog's lifetime. Scene lookups only hand out
 * paths and parse nothing. Files added to a folder later stay unknown to an existing catalog.
 */
#include "platform/scene/scene_catalog.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/core/log.h"
#include "platform/scene/build_context.h"
#include "platform/scene/object_template.h"
#include "platform/scene/scene_error.h"

namespace sb {

SceneCatalog::SceneCatalog(std::filesystem::path scenesFolder,
                           std::filesystem::path templatesFolder)
    : scenes_(List(scenesFolder)), templateFiles_(List(templatesFolder)) {}

SceneCatalog::~SceneCatalog() = default;

std::map<std::string, std::filesystem::path, std::less<>> SceneCatalog::List(
    const std::filesystem::path& folder) {
    // Keyed by file name without the extension: "a.b.json" is found as "a.b". A folder that cannot
    // be opened gives an empty map, not an exception.
    std::map<std::string, std::filesystem::path, std::less<>> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error) && entry.path().extension() == ".json")
            found.emplace(entry.path().stem().string(), entry.path());
    }
    return found;
}

std::optional<std::filesystem::path> SceneCatalog::SceneFile(std::string_view name) const {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> SceneCatalog::SceneNames() const {
    std::vector<std::string> names;
    for (const auto& [name, path] : scenes_) names.push_back(name);
    return names;
}

std::shared_ptr<ParsedFile> SceneCatalog::ParseFile(const std::filesystem::path& file) {
    // Opened at the end so that tellg gives the size in bytes; a failed open counts as -1. An
    // empty file passes this check and is then refused as invalid JSON.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size < 0) throw SceneError(file.string() + ": cannot be read");
    std::string text(static_cast<size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(text.data(), size)) throw SceneError(file.string() + ": cannot be read");
    auto parsed = std::make_shared<ParsedFile>();
    parsed->file = file.filename().string();
    try {
        parsed->document = std::make_unique<const SceneDocument>(std::move(text));
    } catch (const nlohmann::json::exception& e) {  // also a number too large ("1e999")
        throw SceneError(parsed->file + ": not valid JSON: " + e.what());
    } catch (const std::length_error& e) {
        throw SceneError(parsed->file + ": " + e.what());
    }
    const SceneValue document = parsed->document->Root();
    if (!document.IsObject()) throw SceneError(parsed->file + ": expected a JSON object");
    if (const SceneValue templates = document.Find("templates")) {
        if (!templates.IsObject())
            throw SceneError(parsed->file + ": 'templates' must be an object");
        // These values refer into parsed->document, so they are usable only while that document
        // lives.
        for (size_t i = 0; i < templates.Size(); ++i)
            parsed->templates[templates.KeyAt(i)] = templates.ValueAt(i);
    }
    return parsed;
}

std::shared_ptr<const ObjectTemplate> SceneCatalog::LoadTemplate(std::string_view name) {
    if (auto it = templates_.find(name); it != templates_.end()) return it->second;
    auto file = templateFiles_.find(name);
    if (file == templateFiles_.end()) return nullptr;
    auto description = std::make_shared<ObjectTemplate::Description>();
    description->file = ParseFile(file->second);
    // The root value points into the document that description->file owns, so the description
    // holds both together.
    description->object = description->file->document->Root();
    auto made = std::make_shared<const ObjectTemplate>(std::string(name), std::move(description));
    // Reached only when parsing succeeded: a damaged file is not remembered, and the next request
    // reads it again.
    templates_.emplace(std::string(name), made);
    return made;
}

std::shared_ptr<const ObjectTemplate> SceneCatalog::FindTemplate(std::string_view name) {
    try {
        // An unknown name gives null without a log entry; exceptions other than SceneError still
        // reach the caller.
        return LoadTemplate(name);
    } catch (const SceneError& e) {
        Log::Error(e.what());
        return nullptr;
    }
}

}  // namespace sb
