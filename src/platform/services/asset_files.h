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

/// Logs an error about a field's asset that names the scene file, the object and the field,
/// and lets the load go on: a missing sound or picture should not take the whole scene down.
void ReportAssetError(const FieldReader& field, std::string_view message);

}  // namespace sb
