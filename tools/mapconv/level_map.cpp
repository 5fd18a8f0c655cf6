/*
 * Turns the text of one level map into a LevelMap, or throws a MapError that carries the file name
 * and line number. ParseLevelMap runs a MapParser, which goes through the text once: each line is
 * first tried as a section name and otherwise read by the rules of the section that is open. That
 * state lives in reading_, grid_ and lineNumber_, so the order of lines decides what they mean.
 * Checks that need the whole text, such as a missing name or a silent dialogue, wait until the
 * last line is in. The LevelMap methods then answer questions about the parsed result.
 */
#include "level_map.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "map_error.h"

namespace sb::mapconv {

namespace {

// The order is part of the data: the index of a title here is the index of its grid in
// map_.groups, both when opening a section and when naming it in an error.
constexpr const char* kGroupSections[4] = {"easy", "medium", "hard", "veryhard"};

std::string Trim(const std::string& text) {
    const size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    const size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    // Searching backwards from position 0 can match only at the very start, so the rest of the
    // text is never scanned.
    return text.rfind(prefix, 0) == 0;
}

/// What the lines after a section name are read as.
enum class Reading { Header, Grid, Legend, Dialogue };

// Good for one parse: Parse moves map_ out at the end, and the line counter and section state are
// not reset.
class MapParser {
  public:
    MapParser(std::string fileName) { map_.file = std::move(fileName); }

    LevelMap Parse(const std::string& text) {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            ++lineNumber_;
            // Lines of a CRLF file still end in '\r' here; left in place, it would become an extra
            // cell at the end of each grid row.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // The raw line goes on to ReadLine, since leading spaces in a grid row are cells and
            // set the column of what follows.
            if (!StartSection(Trim(line))) ReadLine(line);
        }
        Finish();
        return std::move(map_);
    }

  private:
    [[noreturn]] void Fail(const std::string& why, int column = 0) const {
        throw MapError(map_.file, lineNumber_, column, why);
    }

    /// A section name starts a new section; returns false for any other line.
    bool StartSection(const std::string& trimmed) {
        // A final ':' alone is not enough: a grid row, or a header key with no value, may end in
        // one too, and falls through to the last return to be read as ordinary content.
        if (trimmed.empty() || trimmed.back() != ':') return false;
        const std::string title = Trim(trimmed.substr(0, trimmed.size() - 1));
        if (title == "map") return OpenGrid(map_.map);
        for (int g = 0; g < 4; ++g)
            if (title == kGroupSections[g]) return OpenGrid(map_.groups[g]);
        if (title == "zones") return OpenGrid(map_.zones);
        // Unlike a grid, the legend may be opened again; later lines are added to the same list.
        if (title == "legend") {
            reading_ = Reading::Legend;
            return true;
        }
        if (StartsWith(title, "spawn ")) {
            const std::string name = SectionName(title, "spawn ");
            for (const NamedGrid& group : map_.spawnGroups)
                if (group.name == name) Fail("a second 'spawn " + name + ":' section");
            map_.spawnGroups.push_back({name, {}});
            // The push_back may move the earlier groups in memory, so grid_ must be pointed at the
            // new element at once, which OpenGrid does.
            return OpenGrid(map_.spawnGroups.back().grid);
        }
        if (StartsWith(title, "dialogue ")) {
            const std::string name = SectionName(title, "dialogue ");
            for (const DialogueText& dialogue : map_.dialogues)
                if (dialogue.name == name) Fail("a second 'dialogue " + name + ":' section");
            map_.dialogues.push_back({name, "", {}, false, lineNumber_});
            reading_ = Reading::Dialogue;
            return true;
        }
        return false;
    }

    std::string SectionName(const std::string& title, const std::string& keyword) const {
        const std::string name = Trim(title.substr(keyword.size()));
        const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
            // The cast matters: isalnum is undefined for a negative char, which a non-ASCII byte
            // can be.
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
        });
        if (!plain) Fail("a section name is letters, digits, '_' or '-', not '" + name + "'");
        return name;
    }

    bool OpenGrid(MapGrid& grid) {
        // Line numbers start at 1, so a non-zero sectionLine means this grid was opened before,
        // even if it got no rows.
        if (grid.sectionLine) Fail("a second '" + Trim(CurrentTitle(grid)) + "' section");
        grid.sectionLine = lineNumber_;
        grid_ = &grid;
        reading_ = Reading::Grid;
        return true;
    }

    std::string CurrentTitle(const MapGrid& grid) const {
        if (&grid == &map_.map) return "map:";
        if (&grid == &map_.zones) return "zones:";
        for (int g = 0; g < 4; ++g)
            if (&grid == &map_.groups[g]) return std::string(kGroupSections[g]) + ":";
        return "section";
    }

    void ReadLine(const std::string& line) {
        const std::string trimmed = Trim(line);
        switch (reading_) {
            case Reading::Grid:
                // Inside a grid only a line that starts with ';' is a comment: '#' is a wall.
                if (!line.empty() && line[0] == ';') return;
                grid_->rows.push_back(line);
                // Kept in step with rows, because skipped ';' lines make a row's index differ from
                // its place in the file.
                grid_->lines.push_back(lineNumber_);
                return;
            case Reading::Legend:
                if (IsTextComment(trimmed)) return;
                ReadLegendLine(line);
                return;
            case Reading::Dialogue:
                if (IsTextComment(trimmed)) return;
                ReadDialogueLine(trimmed);
                return;
            case Reading::Header:
                if (trimmed.empty() || trimmed[0] == '#') return;
                ReadHeaderLine(trimmed);
                return;
        }
    }

    static bool IsTextComment(const std::string& trimmed) {
        return trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#';
    }

    void ReadHeaderLine(const std::string& trimmed) {
        const size_t colon = trimmed.find(':');
        if (colon == std::string::npos) Fail("expected 'key: value' or a section name");
        // Only the first ':' splits, so "title: a: b" stores "a: b" under "title". A repeated key
        // keeps its last value.
        map_.header[Trim(trimmed.substr(0, colon))] = Trim(trimmed.substr(colon + 1));
    }

    void ReadLegendLine(const std::string& line) {
        const size_t start = line.find_first_not_of(" \t");
        const size_t colon = line.find(':', start);
        // The symbol is exactly one character with the colon right behind it. For "  XY: a", start
        // is 2 and colon is 4, not 3, so this fails at column 3, counted from 1.
        if (colon != start + 1) Fail("a legend line is 'X: what it places'", int(start) + 1);
        map_.legend.push_back({line[start], Trim(line.substr(colon + 1)), lineNumber_});
    }

    void ReadDialogueLine(const std::string& trimmed) {
        DialogueText& dialogue = map_.dialogues.back();
        if (StartsWith(trimmed, "speaker:")) {
            dialogue.speaker = Trim(trimmed.substr(8));
        } else if (StartsWith(trimmed, "start:")) {
            const std::string value = Trim(trimmed.substr(6));
            if (value != "true" && value != "false")
                Fail("'start' must be true or false, not '" + value + "'");
            dialogue.onStart = value == "true";
        } else {
            dialogue.sentences.push_back(trimmed);
        }
    }

    void Finish() {
        // Trailing blank lines of a grid are layout, not rows.
        auto trim = [](MapGrid& grid) {
            while (!grid.rows.empty() && Trim(grid.rows.back()).empty()) {
                grid.rows.pop_back();
                grid.lines.pop_back();
            }
        };
        trim(map_.map);
        trim(map_.zones);
        for (MapGrid& group : map_.groups) trim(group);
        for (NamedGrid& group : map_.spawnGroups) trim(group.grid);
        map_.name = map_.Header("name", "");
        lineNumber_ = 0;
        if (map_.name.empty()) Fail("the header has no 'name'");
        if (map_.map.Empty()) Fail("the map has no 'map:' section");
        for (const DialogueText& dialogue : map_.dialogues) {
            // Points the error at the line where the dialogue opened.
            lineNumber_ = dialogue.line;
            if (dialogue.speaker.empty()) Fail("dialogue " + dialogue.name + " has no 'speaker:'");
            if (dialogue.sentences.empty()) Fail("dialogue " + dialogue.name + " says nothing");
        }
    }

    LevelMap map_;
    Reading reading_ = Reading::Header;
    MapGrid* grid_ = nullptr;
    int lineNumber_ = 0;
};

}  // namespace

// Rows keep their own lengths, so a cell past the end of a short row, like one outside the grid,
// reads as a space.
char MapGrid::At(int x, int y) const {
    if (y < 0 || y >= Height() || x < 0) return ' ';
    const std::string& row = rows[static_cast<size_t>(y)];
    return x < static_cast<int>(row.size()) ? row[static_cast<size_t>(x)] : ' ';
}

int LevelMap::Width() const {
    size_t width = 0;
    for (const std::string& row : map.rows) width = std::max(width, row.size());
    return static_cast<int>(width);
}

// The fallback is for an absent key only; a key written with no value returns the empty string.
std::string LevelMap::Header(const std::string& key, const std::string& fallback) const {
    auto it = header.find(key);
    return it == header.end() ? fallback : it->second;
}

// Takes the number between the first '_' and the next one or the end: "level_12_cave" and
// "level_12" both give 12. A name with no '_', or with anything but digits there, gives 0.
int LevelMap::LevelNumber() const {
    const size_t first = name.find('_');
    if (first == std::string::npos) return 0;
    const size_t next = name.find('_', first + 1);
    const std::string piece =
        name.substr(first + 1, next == std::string::npos ? next : next - first - 1);
    if (piece.empty() || !std::all_of(piece.begin(), piece.end(), ::isdigit)) return 0;
    return std::stoi(piece);
}

LevelMap ParseLevelMap(const std::string& text, const std::string& fileName) {
    return MapParser(fileName).Parse(text);
}

}  // namespace sb::mapconv
