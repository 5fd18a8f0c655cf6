/*
 * Finds and reads text files under the engine's assets folder, and logs errors about fields in
 * them. ReadAssetText locates its file through FindAssetFile, so both accept the same names.
 * Failures come back as an empty optional, not as an exception.
 */
#include "platform/services/asset_files.h"

#include <fstream>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/text_resources.h"
#include "platform/scene/field_reader.h"
#include "platform/scene/scene_error.h"

namespace sb {

std::optional<std::filesystem::path> FindAssetFile(const Engine& engine, std::string_view folder,
                                                   std::string_view name,
                                                   std::string_view extension) {
    // Checked before the name becomes part of a path. The folder and extension are used as given.
    if (!TextResources::IsValidName(name)) return std::nullopt;
    std::filesystem::path file =
        engine.AssetsFolder() / folder / (std::string(name) + "." + std::string(extension));
    // With an error code the test does not throw; a path that cannot be examined counts as not
    // found.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    return file;
}

std::optional<std::string> ReadAssetText(const Engine& engine, std::string_view what,
                                         std::string_view folder, std::string_view name,
                                         std::string_view extension, std::string& error) {
    const std::string shown =
        "assets/" + std::string(folder) + "/" + std::string(name) + "." + std::string(extension);
    const auto file = FindAssetFile(engine, folder, name, extension);
    if (!file) {
        error = "no " + std::string(what) + " '" + std::string(name) + "' (" + shown + ")";
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Catches a file that would not open. An empty file passes: copying nothing marks `text` as
    // failed, not `in`, and the result is an empty string.
    if (!in.good() && !in.eof()) {
        error = "cannot read " + std::string(what) + " '" + std::string(name) + "' (" + shown + ")";
        return std::nullopt;
    }
    return text.str();
}

void ReportAssetError(const FieldReader& field, std::string_view message) {
    // Fail builds the message with the file, object path and field; keep it, drop the throw.
    try {
        field.Fail(message);
    } catch (const SceneError& e) {
        // Execution continues after the log entry, so the caller must supply its own fallback for
        // the field.
        Log::Error(e.what());
    }
}

}  // namespace sb
