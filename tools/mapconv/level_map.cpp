#include "level_map.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace sb::mapconv {

namespace {

constexpr const char* kGroupSections[4] = {"easy", "medium", "hard", "veryhard"};

std::string Trim(const std::string& text) {
    const size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    const size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

}  // namespace

int LevelMap::Width() const {
    size_t width = 0;
    for (const std::string& row : rows) width = std::max(width, row.size());
    return static_cast<int>(width);
}

char LevelMap::At(int x, int y) const {
    if (y < 0 || y >= Height() || x < 0) return ' ';
    const std::string& row = rows[static_cast<size_t>(y)];
    return x < static_cast<int>(row.size()) ? row[static_cast<size_t>(x)] : ' ';
}

std::string LevelMap::Header(const std::string& key, const std::string& fallback) const {
    auto it = header.find(key);
    return it == header.end() ? fallback : it->second;
}

std::string EnemyTemplateFor(char cell) {
    switch (cell) {
        case 'c':
            return "Crawler";
        case 's':
            return "Spitter";
        case 'x':
            return "Splitter";
        case 'b':
            return "Brute";
        default:
            return "";
    }
}

LevelMap ParseLevelMap(const std::string& text, const std::string& fileName) {
    LevelMap map;
    std::istringstream in(text);
    std::string line;
    std::vector<std::string>* grid = nullptr;  // the section being read, none in the header
    int lineNumber = 0;
    auto fail = [&](const std::string& why) {
        throw std::runtime_error(fileName + ":" + std::to_string(lineNumber) + ": " + why);
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string trimmed = Trim(line);
        if (trimmed == "map:") {
            grid = &map.rows;
            continue;
        }
        bool section = false;
        for (int g = 0; g < 4; ++g) {
            if (trimmed == std::string(kGroupSections[g]) + ":") {
                grid = &map.groups[g];
                section = true;
            }
        }
        if (section) continue;
        if (grid) {
            // Inside a grid only a line that starts with ';' is a comment: '#' is a wall.
            if (!line.empty() && line[0] == ';') continue;
            grid->push_back(line);
            continue;
        }
        if (trimmed.empty() || trimmed[0] == '#') continue;
        const size_t colon = trimmed.find(':');
        if (colon == std::string::npos) fail("expected 'key: value' or a section name");
        map.header[Trim(trimmed.substr(0, colon))] = Trim(trimmed.substr(colon + 1));
    }
    // Trailing blank lines of a grid are layout, not rows.
    for (std::vector<std::string>* rows :
         {&map.rows, &map.groups[0], &map.groups[1], &map.groups[2], &map.groups[3]}) {
        while (!rows->empty() && Trim(rows->back()).empty()) rows->pop_back();
    }
    map.name = map.Header("name", "");
    if (map.name.empty()) fail("the header has no 'name'");
    if (map.rows.empty()) fail("the map has no 'map:' section");
    return map;
}

}  // namespace sb::mapconv
