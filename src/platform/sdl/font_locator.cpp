/*
 * Looks for a font in three steps, each tried only when the one before found nothing: the file
 * named by the environment, the preferred faces by name, then any TrueType file. The last two walk
 * the same folder list, where an earlier folder wins.
 */
#include "platform/sdl/font_locator.h"

#include <cstdlib>
#include <system_error>

namespace sb {

namespace {

constexpr const char* kPreferredFaces[] = {"DejaVuSans.ttf", "DejaVuSansCondensed.ttf",
                                           "LiberationSans-Regular.ttf", "FreeSans.ttf"};

std::optional<std::filesystem::path> FirstMatch(const std::vector<std::filesystem::path>& folders,
                                                const auto& matches) {
    for (const auto& folder : folders) {
        std::error_code error;
        if (!std::filesystem::is_directory(folder, error)) continue;
        auto options = std::filesystem::directory_options::skip_permission_denied;
        // An error ends the walk of this folder only, and the next one is still tried. The loop
        // calls increment because ++ would throw instead.
        for (auto it = std::filesystem::recursive_directory_iterator(folder, options, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (it->is_regular_file(error) && matches(it->path())) return it->path();
        }
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::filesystem::path> FontLocator::SearchFolders() {
    std::vector<std::filesystem::path> folders;
    // An empty variable counts as unset; joined as it is, it would give a path relative to the
    // working directory.
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome)
        folders.emplace_back(std::filesystem::path(dataHome) / "fonts");
    if (const char* home = std::getenv("HOME"); home && *home) {
        folders.emplace_back(std::filesystem::path(home) / ".local/share/fonts");
        folders.emplace_back(std::filesystem::path(home) / ".fonts");
    }
    // This lies inside the next folder, and comes first so that a match here spares walking the
    // whole tree.
    folders.emplace_back("/usr/share/fonts/truetype/dejavu");
    folders.emplace_back("/usr/share/fonts");
    folders.emplace_back("/usr/local/share/fonts");
    return folders;
}

std::optional<std::filesystem::path> FontLocator::FindIn(
    const std::vector<std::filesystem::path>& folders, const std::string& fileName) {
    return FirstMatch(folders,
                      [&](const std::filesystem::path& p) { return p.filename() == fileName; });
}

std::optional<std::filesystem::path> FontLocator::Find() {
    if (const char* chosen = std::getenv("STRAINBREAKER_FONT"); chosen && *chosen) {
        std::error_code error;
        // A path that is not a regular file is passed over without a message, and the search goes
        // on.
        if (std::filesystem::is_regular_file(chosen, error)) return std::filesystem::path(chosen);
    }
    const auto folders = SearchFolders();
    // Every folder is searched for one face before the next face is tried, so a preferred face in
    // the last folder beats a lesser one in the first.
    for (const char* face : kPreferredFaces) {
        if (auto found = FindIn(folders, face)) return found;
    }
    return FirstMatch(folders, [](const std::filesystem::path& p) {
        return p.extension() == ".ttf" || p.extension() == ".TTF";
    });
}

}  // namespace sb
