/*
 * Resolves a resource name to text in three steps: the name is checked, matched against the
 * folder's entries, and the file read whole as bytes. Each failure logs a warning and gives
 * nullopt, which keeps it distinct from an empty file, whose result is an empty string.
 */
#include "platform/core/text_resources.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/core/log.h"

namespace sb {

namespace {

// Neither slash nor backslash passes, so a name cannot carry a path.
bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

}  // namespace

TextResources::TextResources(std::filesystem::path resourcesFolder)
    : folder_(std::move(resourcesFolder)) {}

bool TextResources::IsValidName(std::string_view name) {
    return !name.empty() && name.front() != '.' &&
           std::all_of(name.begin(), name.end(), IsNameCharacter);
}

std::optional<std::string> TextResources::Load(std::string_view name) const {
    if (!IsValidName(name)) {
        Log::Warning("text resource name '" + std::string(name) + "' is not a plain name");
        return std::nullopt;
    }
    const std::string base(name);
    // The extension is added even when the name has one: "intro.json" looks for intro.json.json,
    // then intro.json.txt.
    auto file = Find(base + ".json");
    if (!file) file = Find(base + ".txt");
    if (!file) {
        Log::Warning("no text resource '" + base + "' in " + folder_.string());
        return std::nullopt;
    }
    std::ifstream stream(*file, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    // A failed open also leaves `text` empty, so the stream itself has to be asked; reaching the
    // end of the file does not set bad().
    if (!stream.is_open() || stream.bad()) {
        Log::Warning("cannot read text resource " + file->string());
        return std::nullopt;
    }
    return text;
}

/// Matches among the folder's entries rather than opening a joined path, so what is read is
/// always one of the files that are there.
std::optional<std::filesystem::path> TextResources::Find(const std::string& fileName) const {
    std::error_code error;
    // A missing or unreadable folder sets `error` and ends the loop, so Load reports it as a
    // resource not found.
    for (std::filesystem::directory_iterator it(folder_, error), end; !error && it != end;
         it.increment(error)) {
        if (it->path().filename() == fileName && it->is_regular_file(error)) return it->path();
    }
    return std::nullopt;
}

}  // namespace sb
