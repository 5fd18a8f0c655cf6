#include "scene_writer.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>
#include <vector>

namespace sb::mapconv {

namespace {

using json = nlohmann::ordered_json;

constexpr const char* kGroupObjects[4] = {"Enemies Easy", "Enemies Medium", "Enemies Hard",
                                          "Enemies Veryhard"};
constexpr const char* kGroupFields[4] = {"enemiesEasy", "enemiesMedium", "enemiesHard",
                                         "enemiesVeryhard"};

bool IsWall(char c) {
    return c == '#';
}
bool IsDoor(char c) {
    return c == '>' || c == '<';
}
bool IsFloor(char c) {
    return c != ' ' && !IsWall(c) && !IsDoor(c);
}

/// Grid cells are one world unit; row 0 of the text is the top of the level.
struct Frame {
    int height = 0;
    json At(int x, int y) const { return json::array({x, height - 1 - y}); }
    json AtCentre(double x, double y) const {
        return json::array({x, static_cast<double>(height - 1) - y});
    }
};

json Sprite(const char* name, int sortingLayer) {
    return {{"type", "SpriteRenderer"}, {"sprite", name}, {"sortingLayer", sortingLayer}};
}

json Listener(const std::string& target, const std::string& component,
              const std::string& operation) {
    return {{"target", target}, {"component", component}, {"operation", operation}};
}

bool Flag(const LevelMap& map, const std::string& key, bool fallback) {
    const std::string value = map.Header(key, fallback ? "true" : "false");
    if (value == "true") return true;
    if (value == "false") return false;
    throw std::runtime_error(map.name + ": '" + key + "' must be true or false, not '" + value +
                             "'");
}

std::pair<int, int> PlayerStart(const LevelMap& map) {
    for (int y = 0; y < map.Height(); ++y)
        for (int x = 0; x < map.Width(); ++x)
            if (map.At(x, y) == 'P') return {x, y};
    throw std::runtime_error(map.name + ": the map has no player start 'P'");
}

bool IsGround(char c) {
    return IsFloor(c) || IsDoor(c);
}

/// Floor sprites: one large picture for each 4 x 4 block of floor, single tiles elsewhere, so
/// that a level has few floor objects.
json Floor(const LevelMap& map, const Frame& frame) {
    json tiles = json::array();
    std::vector<std::vector<bool>> covered(map.Height(), std::vector<bool>(map.Width(), false));
    constexpr int kBlock = 4;
    for (int y = 0; y + kBlock <= map.Height(); y += kBlock) {
        for (int x = 0; x + kBlock <= map.Width(); x += kBlock) {
            bool whole = true;
            for (int dy = 0; dy < kBlock && whole; ++dy)
                for (int dx = 0; dx < kBlock && whole; ++dx)
                    whole = IsGround(map.At(x + dx, y + dy));
            if (!whole) continue;
            for (int dy = 0; dy < kBlock; ++dy)
                for (int dx = 0; dx < kBlock; ++dx) covered[y + dy][x + dx] = true;
            tiles.push_back({{"name", "Block"},
                             {"position", frame.AtCentre(x + 1.5, y + 1.5)},
                             {"components", json::array({Sprite("floor_large", 0)})}});
        }
    }
    for (int y = 0; y < map.Height(); ++y)
        for (int x = 0; x < map.Width(); ++x)
            if (IsGround(map.At(x, y)) && !covered[y][x])
                tiles.push_back({{"name", "Tile"},
                                 {"position", frame.At(x, y)},
                                 {"components", json::array({Sprite("floor", 0)})}});
    return {{"name", "Floor"}, {"children", tiles}};
}

/// One wall block: a static box collider over a rectangle of wall cells, with a sprite per cell.
json WallBlock(int x0, int y0, int width, int height, const Frame& frame) {
    json tiles = json::array();
    for (int dy = 0; dy < height; ++dy)
        for (int dx = 0; dx < width; ++dx)
            tiles.push_back(
                {{"name", "Tile"},
                 {"position", json::array({dx - (width - 1) / 2.0, (height - 1) / 2.0 - dy})},
                 {"components", json::array({Sprite("wall", 1)})}});
    return {{"name", "Wall " + std::to_string(x0) + "," + std::to_string(y0)},
            {"layer", "Walls"},
            {"position", frame.AtCentre(x0 + (width - 1) / 2.0, y0 + (height - 1) / 2.0)},
            {"components",
             json::array({{{"type", "BoxCollider2D"}, {"size", json::array({width, height})}}})},
            {"children", tiles}};
}

/// Walls as few colliders: every horizontal run of two or more cells is one block, and the
/// cells left over (the walls that run up and down) join into vertical blocks.
json Walls(const LevelMap& map, const Frame& frame) {
    json blocks = json::array();
    std::vector<std::vector<bool>> used(map.Height(), std::vector<bool>(map.Width(), false));
    for (int y = 0; y < map.Height(); ++y) {
        for (int x = 0; x < map.Width();) {
            int end = x;
            while (IsWall(map.At(end, y))) ++end;
            if (end - x >= 2) {
                for (int i = x; i < end; ++i) used[y][i] = true;
                blocks.push_back(WallBlock(x, y, end - x, 1, frame));
            }
            x = std::max(end, x + 1);
        }
    }
    for (int x = 0; x < map.Width(); ++x) {
        for (int y = 0; y < map.Height();) {
            int end = y;
            while (end < map.Height() && IsWall(map.At(x, end)) && !used[end][x]) ++end;
            if (end > y) blocks.push_back(WallBlock(x, y, 1, end - y, frame));
            y = std::max(end, y + 1);
        }
    }
    return {{"name", "Walls"}, {"children", blocks}};
}

struct DoorRun {
    char kind;
    int x0, y0, x1, y1;  // inclusive cell range, one row or one column
};

/// Doorway cells of one kind that touch form one doorway.
std::vector<DoorRun> DoorRuns(const LevelMap& map) {
    std::vector<DoorRun> runs;
    std::vector<std::vector<bool>> seen(map.Height(), std::vector<bool>(map.Width(), false));
    for (int y = 0; y < map.Height(); ++y) {
        for (int x = 0; x < map.Width(); ++x) {
            const char c = map.At(x, y);
            if (!IsDoor(c) || seen[y][x]) continue;
            DoorRun run{c, x, y, x, y};
            const bool across = map.At(x + 1, y) == c;
            while (across ? map.At(run.x1 + 1, y) == c : map.At(x, run.y1 + 1) == c) {
                across ? ++run.x1 : ++run.y1;
            }
            for (int yy = run.y0; yy <= run.y1; ++yy)
                for (int xx = run.x0; xx <= run.x1; ++xx) seen[yy][xx] = true;
            runs.push_back(run);
        }
    }
    return runs;
}

json Doorway(const DoorRun& run, int index, const Frame& frame) {
    const bool forward = run.kind == '>';
    const std::string name = std::string(forward ? "Doorway Forward" : "Doorway Backward") +
                             (index > 0 ? " " + std::to_string(index + 1) : "");
    const int width = run.x1 - run.x0 + 1;
    const int height = run.y1 - run.y0 + 1;
    const json size = json::array({width, height});
    auto leaves = [&](const char* sprite) {
        json tiles = json::array();
        for (int y = run.y0; y <= run.y1; ++y)
            for (int x = run.x0; x <= run.x1; ++x)
                tiles.push_back({{"name", "Leaf"},
                                 {"position", json::array({x - (run.x0 + run.x1) / 2.0,
                                                           (run.y0 + run.y1) / 2.0 - y})},
                                 {"components", json::array({Sprite(sprite, 1)})}});
        return tiles;
    };
    json closed = {{"name", "Closed"},
                   {"layer", "Doors"},
                   {"components", json::array({{{"type", "BoxCollider2D"}, {"size", size}}})},
                   {"children", leaves("door_closed")}};
    json opened = {{"name", "Opened"},
                   {"layer", "Doors"},
                   {"components",
                    json::array({{{"type", "BoxCollider2D"}, {"size", size}, {"isTrigger", true}},
                                 {{"type", "Door"}, {"doorway", name}}})},
                   {"children", leaves("door_open")}};
    return {{"name", name},
            {"position", frame.AtCentre((run.x0 + run.x1) / 2.0, (run.y0 + run.y1) / 2.0)},
            {"components", json::array({{{"type", "Doorway"},
                                         {"doorwayClosed", json::array({name + "/Closed"})},
                                         {"doorwayOpened", json::array({name + "/Opened"})},
                                         {"upgradeAlertMessage", nullptr},
                                         {"progression", forward ? "Forward" : "Backward"}}})},
            {"children", json::array({closed, opened})}};
}

json Enemies(const std::vector<std::string>& rows, const LevelMap& map, const Frame& frame,
             const std::string& name, bool active) {
    json placed = json::array();
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
            const std::string kind = EnemyTemplateFor(rows[y][x]);
            if (kind.empty()) continue;
            if (!IsFloor(map.At(x, y)))
                throw std::runtime_error(map.name + ": " + name + " places a " + kind +
                                         " off the floor at column " + std::to_string(x) +
                                         ", row " + std::to_string(y));
            placed.push_back({{"template", kind},
                              {"name", kind + " " + std::to_string(placed.size() + 1)},
                              {"position", frame.At(x, y)}});
        }
    }
    json group = {{"name", name}};
    if (!active) group["active"] = false;
    group["children"] = placed;
    return group;
}

}  // namespace

std::string WriteLevelScene(const LevelMap& map) {
    const Frame frame{map.Height()};
    const auto [px, py] = PlayerStart(map);

    json levelController = {{"type", "LevelController"},
                            {"LevelLoader", "LevelLoader"},
                            {"otherUI", "Player/HUD"},
                            {"joysticks", "Player/HUD"},
                            {"spawnEnemies", Flag(map, "spawnEnemies", true)},
                            {"alwaysSpawn", Flag(map, "alwaysSpawn", false)}};
    for (int g = 0; g < 4; ++g) {
        if (!map.groups[g].empty()) levelController[kGroupFields[g]] = kGroupObjects[g];
    }

    json objects = json::array();
    objects.push_back({{"template", "GlobalObject"}});
    // The player comes before the level controller, which finds it at its creation; the
    // controller before the groups, which it makes inactive, and before the doorways, which
    // listen to it at theirs.
    objects.push_back(
        {{"template", "Player"},
         {"position", frame.At(px, py)},
         {"components",
          json::array({{{"type", "PlayerController"},
                        {"finishedLoadingEvent",
                         json::array({Listener("LevelController", "LevelController", "PlayerReady"),
                                      // It asks only in the first world's first
                                      // level.
                                      Listener("LevelController", "LevelController",
                                               "AskAboutTutorial")})}}})}});
    objects.push_back(
        {{"template", "LevelController"}, {"components", json::array({levelController})}});
    objects.push_back({{"template", "LevelLoader"},
                       {"components", json::array({{{"type", "LevelLoader"},
                                                    {"levelController", "LevelController"},
                                                    {"gunController", "Player"}}})}});
    objects.push_back(
        {{"template", "Camera"}, {"position", json::array({px, frame.height - 1 - py, -10})}});
    objects.push_back(
        {{"name", "Path Grid"},
         {"components",
          json::array({{{"type", "ObstacleGridBuilder"},
                        {"obstacleLayers", json::array({"Walls", "Doors"})},
                        {"cellSize", 0.5},
                        {"boundsMin", json::array({-0.5, -0.5})},
                        {"boundsMax", json::array({map.Width() - 0.5, map.Height() - 0.5})}}})}});
    objects.push_back(Floor(map, frame));
    objects.push_back(Walls(map, frame));
    const std::vector<DoorRun> doors = DoorRuns(map);
    int forward = 0, backward = 0;
    for (const DoorRun& run : doors)
        objects.push_back(Doorway(run, run.kind == '>' ? forward++ : backward++, frame));
    if (forward == 0) throw std::runtime_error(map.name + ": the map has no forward doorway '>'");
    for (int g = 0; g < 4; ++g) {
        if (!map.groups[g].empty())
            objects.push_back(Enemies(map.groups[g], map, frame, kGroupObjects[g], true));
    }
    json loose = Enemies(map.rows, map, frame, "Enemies", true);
    if (!loose["children"].empty()) objects.push_back(loose);

    json scene = {{"comment", "Made by tools/mapconv from assets/maps/" + map.name +
                                  ".txt; edit the map and convert again."},
                  {"title", map.Header("title", map.name)},
                  {"objects", objects}};
    scene.erase("title");
    return scene.dump(1) + "\n";
}

}  // namespace sb::mapconv
