/*
 * Builds and takes apart level scene names: the formatter joins world and number with an
 * underscore, and the parser splits them again without ever reporting an error, giving level 0 for
 * a number it cannot read.
 */
#include "state/game_names.h"

#include <charconv>

namespace sb::names {
namespace {

std::string_view TrimSpaces(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

/// A whole decimal integer with an optional sign, as the original's integer parse accepts;
/// anything else (letters, overflow, empty) is 0.
int ParseLevelNumber(std::string_view piece) {
    piece = TrimSpaces(piece);
    // std::from_chars accepts a leading minus but not a plus, so the plus is dropped first.
    if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
    int value = 0;
    const char* end = piece.data() + piece.size();
    const auto [stop, error] = std::from_chars(piece.data(), end, value);
    // Trailing text is rejected too: "12a" reads 12 but stops at the "a", so the result is 0.
    if (error != std::errc() || stop != end || piece.empty()) return 0;
    return value;
}

}  // namespace

std::string FormatLevelSceneName(std::string_view world, int level) {
    return std::string(world) + "_" + std::to_string(level);
}

LevelSceneName ParseLevelSceneName(std::string_view sceneName) {
    const auto firstCut = sceneName.find('_');
    if (firstCut == std::string_view::npos) return {std::string(sceneName), 0};
    std::string_view rest = sceneName.substr(firstCut + 1);
    const auto secondCut = rest.find('_');
    // "World1_12_b" leaves "12_b" after the first cut and "12" after this one.
    if (secondCut != std::string_view::npos) rest = rest.substr(0, secondCut);
    return {std::string(sceneName.substr(0, firstCut)), ParseLevelNumber(rest)};
}

}  // namespace sb::names
