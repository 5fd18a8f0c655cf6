#pragma once

#include <map>
#include <string>
#include <vector>

namespace sb::mapconv {

/// One level as authored in a text map: a header of `key: value` lines, the `map:` grid and
/// up to four overlays (`easy:`, `medium:`, `hard:`, `veryhard:`) that place the difficulty
/// groups' enemies on the same grid.
struct LevelMap {
    std::string name;
    std::map<std::string, std::string> header;
    std::vector<std::string> rows;
    /// Overlays by group index (0 easy .. 3 very hard); empty when the map has none.
    std::vector<std::string> groups[4];

    int Width() const;
    int Height() const { return static_cast<int>(rows.size()); }
    /// The cell at column x, row y (row 0 is the top line); a space outside the grid.
    char At(int x, int y) const;
    std::string Header(const std::string& key, const std::string& fallback) const;
};

/// Reads a map text; throws std::runtime_error naming the line on a bad header or section.
LevelMap ParseLevelMap(const std::string& text, const std::string& fileName);

/// The enemy template a map letter stands for, or "" when the letter is no enemy.
std::string EnemyTemplateFor(char cell);

}  // namespace sb::mapconv
