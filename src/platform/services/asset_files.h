#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sb {

class Engine;
class FieldReader;

/// The file of a named asset: `assets/FOLDER/NAME.EXTENSION`. Names come from scene data, so
/// only plain names (TextResources::IsValidName) are looked up; anything else, or a file that is
/// not there, gives nothing.
std::optional<std::filesystem::path> FindAssetFile(const Engine& engine, std::string_view folder,
                                                   std::string_view name,
                                                   std::string_view extension);

/// The text of a named asset file; nothing, with `error` naming the asset (`what` says what kind
/// it is: "timeline", ...), when there is no such file or it cannot be read.
std::optional<std::string> ReadAssetText(const Engine& engine, std::string_view what,
                                         std::string_view folder, std::string_view name,
                                         std::string_view extension, std::string& error);

/// A JSON asset by name: the one in `cache` (a map from name to handle), else the text of
/// `assets/FOLDER/NAME.json` given to `parse` (name, text, error; a handle or null), kept in
/// `cache` when it parses. Null, with `error` set, when the file is missing or damaged; a
/// failure is not kept, so a file fixed while the game runs is read again.
template <class Cache, class Parse>
typename Cache::mapped_type LoadJsonAsset(const Engine& engine, Cache& cache, std::string_view what,
                                          std::string_view folder, std::string_view name,
                                          std::string& error, Parse parse) {
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    const auto text = ReadAssetText(engine, what, folder, name, "json", error);
    if (!text) return nullptr;
    typename Cache::mapped_type asset = parse(std::string(name), *text, error);
    if (asset) cache.emplace(std::string(name), asset);
    return asset;
}

/// Logs an error about a field's asset that names the scene file, the object and the field,
/// and lets the load go on: a missing sound or picture should not take the whole scene down.
void ReportAssetError(const FieldReader& field, std::string_view message);

}  // namespace sb
