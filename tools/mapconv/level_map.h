#pragma once

#include <map>
#include <string>
#include <vector>

namespace sb::mapconv {

/// One grid section of a map, with the source line of each of its rows.
struct MapGrid {
    std::vector<std::string> rows;
    std::vector<int> lines;
    /// The line of the section's name ("map:", "zones:", ...); 0 when the map has no such grid.
    int sectionLine = 0;

    bool Empty() const { return rows.empty(); }
    int Height() const { return static_cast<int>(rows.size()); }
    /// The cell at column x, row y (row 0 is the first line); a space outside the grid.
    char At(int x, int y) const;
    /// The source line of row y.
    int LineOf(int y) const { return lines.at(static_cast<size_t>(y)); }
};

/// A named overlay: a spawn group's enemies.
struct NamedGrid {
    std::string name;
    MapGrid grid;
};

/// One `X: description` line of the `legend:` section.
struct LegendLine {
    char letter = ' ';
    std::string description;
    int line = 0;
};

/// A `dialogue NAME:` section: who speaks and what they say, one sentence a line.
struct DialogueText {
    std::string name;
    std::string speaker;
    std::vector<std::string> sentences;
    bool onStart = false;  // the dialogue opens as the level starts
    int line = 0;
};

/// One level as authored in a text map: a header of `key: value` lines, the `map:` grid, up to
/// four overlays (`easy:`, `medium:`, `hard:`, `veryhard:`) placing the difficulty groups'
/// enemies, `spawn NAME:` overlays for groups that appear later, a `zones:` overlay of trigger
/// zones, the map's own `legend:` rows and its `dialogue NAME:` texts.
struct LevelMap {
    /// The map's file name, for error messages.
    std::string file;
    std::string name;
    std::map<std::string, std::string> header;
    MapGrid map;
    /// Overlays by group index (0 easy .. 3 very hard); empty when the map has none.
    MapGrid groups[4];
    std::vector<NamedGrid> spawnGroups;
    MapGrid zones;
    std::vector<LegendLine> legend;
    std::vector<DialogueText> dialogues;

    int Width() const;
    int Height() const { return map.Height(); }
    char At(int x, int y) const { return map.At(x, y); }
    std::string Header(const std::string& key, const std::string& fallback) const;
    /// The level's number from its name (the piece after the first "_"), 0 when there is none.
    int LevelNumber() const;
};

/// Reads a map text; throws MapError naming the line on a bad header or section.
LevelMap ParseLevelMap(const std::string& text, const std::string& fileName);

}  // namespace sb::mapconv
