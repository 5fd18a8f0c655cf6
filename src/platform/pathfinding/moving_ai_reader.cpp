/*
 * Parses text maps and scenario lists line by line into a GridMap or a MovingAiScenario. Both
 * parsers skip blank lines, stop at the first fault with a message, and build a local result that
 * is moved to the caller's object only on success, so a failed read leaves that object as it was.
 * The file variants open the path, hand the stream to the stream variants and put the path before
 * any error.
 */
#include "platform/pathfinding/moving_ai_reader.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace sb {

namespace {

// Next line that is not blank, without a trailing carriage return.
bool NextLine(std::istream& in, std::string& line, int& number) {
    while (std::getline(in, line)) {
        // Blank lines count too, so messages give the line's real place in the input, starting
        // from 1.
        ++number;
        // Removed before the blank test, so a lone carriage return is a blank line and a map row's
        // length does not include it.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") != std::string::npos) return true;
    }
    return false;
}

// Splits at runs of whitespace, so no field is ever empty and a name with a space in it counts as
// two fields.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream words(line);
    for (std::string word; words >> word;) fields.push_back(word);
    return fields;
}

// The whole text must be the number: "12x", "+5", an empty string and a value too large for int
// all fail.
bool ParseInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

bool ParseDouble(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars also accepts "inf" and "nan", which the finite test turns away.
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

std::string At(int line) {
    return "line " + std::to_string(line) + ": ";
}

// Always returns false, so a parser can set the message and leave in one statement.
bool Fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

bool IsWalkableChar(char c) {
    return c == '.' || c == 'G' || c == 'S';
}
bool IsBlockedChar(char c) {
    return c == '@' || c == 'O' || c == 'T' || c == 'W';
}

/// Opens `path` and reads it with `read`; an error names the file.
template <class Read>
bool ReadFile(const std::string& path, std::string& error, Read read) {
    std::ifstream in(path);
    if (!in) return Fail(error, path + ": cannot open");
    if (read(in)) return true;
    error = path + ": " + error;
    return false;
}

}  // namespace

// Header fields may come in any order before the lone word "map", and a repeated size replaces the
// earlier one. The value of "type" is not examined, only its presence.
bool MovingAiReader::ReadMap(std::istream& in, GridMap& map, std::string& error) {
    std::string line;
    int number = 0;
    int width = -1;
    int height = -1;
    bool sawType = false;
    while (true) {
        if (!NextLine(in, line, number)) return Fail(error, "map: header ends before 'map'");
        const std::vector<std::string> f = Fields(line);
        if (f.size() == 1 && f[0] == "map") break;
        if (f.size() != 2) return Fail(error, At(number) + "bad header line '" + line + "'");
        if (f[0] == "type") {
            sawType = true;
        } else if (f[0] == "height" || f[0] == "width") {
            int value = 0;
            if (!ParseInt(f[1], value) || value <= 0 || value > GridMap::kMaxSide) {
                return Fail(error, At(number) + "bad " + f[0] + " '" + f[1] + "'");
            }
            (f[0] == "height" ? height : width) = value;
        } else {
            return Fail(error, At(number) + "unknown header field '" + f[0] + "'");
        }
    }
    if (!sawType || width < 0 || height < 0) {
        return Fail(error, "map: header needs type, height and width");
    }
    // Widened before multiplying, so the product is compared without overflowing int.
    if (static_cast<long long>(width) * height > GridMap::kMaxCells) {
        return Fail(error, "map: " + std::to_string(width) + " x " + std::to_string(height) +
                               " is more cells than the " + std::to_string(GridMap::kMaxCells) +
                               " supported");
    }
    GridMap result(width, height);
    // The first row read becomes y = 0, and scenario cells use their y unchanged.
    for (int y = 0; y < height; ++y) {
        if (!NextLine(in, line, number)) {
            return Fail(error, "map: " + std::to_string(height) + " rows expected, found " +
                                   std::to_string(y));
        }
        // The row is compared untrimmed: with width 5, "..@.. " has 6 characters and is refused.
        if (static_cast<int>(line.size()) != width) {
            return Fail(error, At(number) + "row of " + std::to_string(line.size()) +
                                   " cells, expected " + std::to_string(width));
        }
        for (int x = 0; x < width; ++x) {
            const char c = line[static_cast<std::size_t>(x)];
            if (!IsWalkableChar(c) && !IsBlockedChar(c)) {
                return Fail(error,
                            At(number) + "unknown cell character '" + std::string(1, c) + "'");
            }
            if (IsWalkableChar(c)) result.SetWalkable({x, y}, true);
        }
    }
    // Blank lines may follow the last row; anything else means the header's height was too small.
    if (NextLine(in, line, number)) return Fail(error, At(number) + "text after the last row");
    map = std::move(result);
    return true;
}

// The version may be any finite number, and a file with nothing after it gives a scenario without
// problems.
bool MovingAiReader::ReadScenario(std::istream& in, MovingAiScenario& scenario,
                                  std::string& error) {
    std::string line;
    int number = 0;
    if (!NextLine(in, line, number)) return Fail(error, "scenario: empty file");
    const std::vector<std::string> version = Fields(line);
    double versionNumber = 0.0;
    if (version.size() != 2 || version[0] != "version" || !ParseDouble(version[1], versionNumber)) {
        return Fail(error, At(number) + "expected 'version N'");
    }
    MovingAiScenario result;
    while (NextLine(in, line, number)) {
        const std::vector<std::string> f = Fields(line);
        if (f.size() != 9) {
            return Fail(error, At(number) + std::to_string(f.size()) + " fields, expected 9");
        }
        // Parsed only to check that the first field is an integer; it is not stored, and the
        // second field is not looked at.
        int bucket = 0;
        int values[6] = {};
        MovingAiProblem p;
        bool ok =
            ParseInt(f[0], bucket) && ParseDouble(f[8], p.optimalLength) && p.optimalLength >= 0.0;
        // Fields 2 to 7 are width, height, start x, start y, goal x and goal y. The loop ends at
        // the first bad one, and the rest stay 0 until the line is refused below.
        for (int i = 0; i < 6 && ok; ++i) ok = ParseInt(f[2 + i], values[i]);
        const int width = values[0];
        const int height = values[1];
        ok = ok && width > 0 && height > 0;
        if (!ok) return Fail(error, At(number) + "bad number in '" + line + "'");
        // The first problem sets the map size that every later line must repeat.
        if (result.problems.empty()) {
            result.mapWidth = width;
            result.mapHeight = height;
        } else if (width != result.mapWidth || height != result.mapHeight) {
            return Fail(error, At(number) + "map size differs from the first problem's");
        }
        p.start = {values[2], values[3]};
        p.goal = {values[4], values[5]};
        for (GridCell c : {p.start, p.goal}) {
            // Coordinates count from 0, so on a map 10 wide x = 9 is the last column and x = 10 is
            // refused.
            if (c.x < 0 || c.y < 0 || c.x >= width || c.y >= height) {
                return Fail(error, At(number) + "cell outside the " + f[2] + " x " + f[3] + " map");
            }
        }
        result.problems.push_back(p);
    }
    scenario = std::move(result);
    return true;
}

bool MovingAiReader::ReadMapFile(const std::string& path, GridMap& map, std::string& error) {
    return ReadFile(path, error, [&](std::istream& in) { return ReadMap(in, map, error); });
}

bool MovingAiReader::ReadScenarioFile(const std::string& path, MovingAiScenario& scenario,
                                      std::string& error) {
    return ReadFile(path, error,
                    [&](std::istream& in) { return ReadScenario(in, scenario, error); });
}

}  // namespace sb
