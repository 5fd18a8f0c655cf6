#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sb {

/// Text resources by name from one folder: NAME.json, else NAME.txt. Names come from data, so
/// only plain file names are looked up (letters, digits, '_', '-', '.', not starting with
/// '.'); anything else is not found.
class TextResources {
  public:
    explicit TextResources(std::filesystem::path resourcesFolder);

    /// The text of the named resource; nothing (and a warning) when it is not there.
    std::optional<std::string> Load(std::string_view name) const;
    const std::filesystem::path& Folder() const { return folder_; }

    static bool IsValidName(std::string_view name);

  private:
    std::optional<std::filesystem::path> Find(const std::string& fileName) const;

    std::filesystem::path folder_;
};

}  // namespace sb
