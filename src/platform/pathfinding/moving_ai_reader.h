#pragma once

#include <istream>
#include <string>
#include <vector>

#include "platform/pathfinding/grid_map.h"

namespace sb {

/// One problem of a grid benchmark scenario.
struct MovingAiProblem {
    GridCell start;
    GridCell goal;
    double optimalLength = 0.0;
};

/// A grid benchmark scenario: the map size it was made for and its problems in file order.
struct MovingAiScenario {
    int mapWidth = 0;
    int mapHeight = 0;
    std::vector<MovingAiProblem> problems;
};

/// Reads the Moving AI grid benchmark formats: `.map` files (header "type", "height", "width",
/// then "map" and one text row per grid row; '.', 'G' and 'S' walkable, '@', 'O', 'T' and 'W'
/// blocked) and `.map.scen` files ("version" line, then lines of nine fields: bucket, map, map
/// width, map height, start x, start y, goal x, goal y, optimal length). Blank lines are skipped.
/// Row 0 of the file becomes y = 0. Every failure gives false and a one-line message.
class MovingAiReader {
  public:
    static bool ReadMap(std::istream& in, GridMap& map, std::string& error);
    static bool ReadMapFile(const std::string& path, GridMap& map, std::string& error);
    static bool ReadScenario(std::istream& in, MovingAiScenario& scenario, std::string& error);
    static bool ReadScenarioFile(const std::string& path, MovingAiScenario& scenario,
                                 std::string& error);
};

}  // namespace sb
