#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sb {

/// Finds a TrueType font on this machine at run time: $STRAINBREAKER_FONT when it names a file,
/// else the first of the preferred faces (DejaVu Sans from fonts-dejavu-core) under the usual
/// font folders, else any .ttf found there.
class FontLocator {
  public:
    /// The folders searched, in order: the user's, then the system's.
    static std::vector<std::filesystem::path> SearchFolders();
    /// A font file, or nothing when the machine has none.
    static std::optional<std::filesystem::path> Find();
    /// The first file named `fileName` under any of `folders` (searched recursively).
    static std::optional<std::filesystem::path> FindIn(
        const std::vector<std::filesystem::path>& folders, const std::string& fileName);
};

}  // namespace sb
