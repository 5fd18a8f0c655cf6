/*
 * Turns one parsed map into the JSON text of its scene. The writer first reads the map grid, then
 * the zones overlay, gathering placed objects, gate and zone rectangles and the player's cell,
 * next checks that actions and their targets match up, and only then builds the objects. Later
 * steps use what earlier ones gathered, so the order of the calls in Write matters. Objects refer
 * to one another by name or path, so a name built in one function must equal the target built in
 * another, here or in the legend. Text rows count downward while scene positions count upward;
 * Frame does that flip, and children are placed relative to their parent's centre.
 */
#include "scene_writer.h"

#include "map_error.h"
#include "map_legend.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace sb::mapconv {

namespace {

using json = nlohmann::ordered_json;

// Indexed by difficulty like LevelMap::groups. SharedObjects stores these names under the
// kGroupFields entry of the same index, so both arrays must keep the same order.
constexpr const char* kGroupObjects[4] = {"Enemies Easy", "Enemies Medium", "Enemies Hard",
                                          "Enemies Veryhard"};
constexpr const char* kInteractButton = "Player/HUD/Interact Button";
constexpr const char* kGroupFields[4] = {"enemiesEasy", "enemiesMedium", "enemiesHard",
                                         "enemiesVeryhard"};

bool IsWall(char c) {
    return c == '#';
}
bool IsDoor(char c) {
    return c == '>' || c == '<';
}
// Any character that is not a space, wall or doorway counts, including enemies, pickups and gates,
// so floor is drawn beneath whatever stands on a cell.
bool IsFloor(char c) {
    return c != ' ' && !IsWall(c) && !IsDoor(c);
}

/// Grid cells are one world unit; row 0 of the text is the top of the level.
struct Frame {
    // Must be the height of the map grid, even when positions from an overlay are converted. With
    // height 10, row 0 lands at y = 9 and row 9 at y = 0.
    int height = 0;
    json At(int x, int y) const { return json::array({x, height - 1 - y}); }
    // Takes fractions because the centre of an even number of cells falls between two of them:
    // rows 2 and 3 have centre 2.5, which becomes y = 6.5 at height 10.
    json AtCentre(double x, double y) const {
        return json::array({x, static_cast<double>(height - 1) - y});
    }
};

json Sprite(const char* name, int sortingLayer) {
    return {{"type", "SpriteRenderer"}, {"sprite", name}, {"sortingLayer", sortingLayer}};
}

// All event wiring goes through this shape. Lists of such objects are wrapped in json::array,
// since bare braces may be read by the JSON library as an object or a copy.
json Listener(const std::string& target, const std::string& component,
              const std::string& operation) {
    return {{"target", target}, {"component", component}, {"operation", operation}};
}

bool IsGround(char c) {
    return IsFloor(c) || IsDoor(c);
}

/// Floor sprites: one large picture for each 4 x 4 block of floor, single tiles elsewhere, so
/// that a level has few floor objects.
json Floor(const LevelMap& map, const Frame& frame) {
    json tiles = json::array();
    // Marks cells already under a large picture, so that the second pass does not draw a single
    // tile there again.
    std::vector<std::vector<bool>> covered(map.Height(), std::vector<bool>(map.Width(), false));
    constexpr int kBlock = 4;
    // Blocks start only at multiples of 4 and therefore cannot overlap. A map 10 cells wide tries
    // x = 0 and x = 4; columns 8 and 9 are left to single tiles.
    for (int y = 0; y + kBlock <= map.Height(); y += kBlock) {
        for (int x = 0; x + kBlock <= map.Width(); x += kBlock) {
            bool whole = true;
            for (int dy = 0; dy < kBlock && whole; ++dy)
                for (int dx = 0; dx < kBlock && whole; ++dx)
                    whole = IsGround(map.At(x + dx, y + dy));
            // One wall or outside cell rejects the whole block, and its ground cells fall to the
            // second pass.
            if (!whole) continue;
            for (int dy = 0; dy < kBlock; ++dy)
                for (int dx = 0; dx < kBlock; ++dx) covered[y + dy][x + dx] = true;
            // Cells x to x + 3 have their centre at x + 1.5: a block starting at column 4 is
            // placed at 5.5.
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
    // Tiles are children, so their positions are offsets from the block's centre. A width of 3
    // gives x offsets -1, 0 and 1; a height of 2 gives y offsets 0.5 and then -0.5, as the first
    // row is the upper one.
    json tiles = json::array();
    for (int dy = 0; dy < height; ++dy)
        for (int dx = 0; dx < width; ++dx)
            tiles.push_back(
                {{"name", "Tile"},
                 {"position", json::array({dx - (width - 1) / 2.0, (height - 1) / 2.0 - dy})},
                 {"components", json::array({Sprite("wall", 1)})}});
    // The name holds the block's top left cell in text coordinates, row 0 at the top. Blocks never
    // share a cell, so no two get the same name.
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
    // Records the cells taken by horizontal blocks; without it the vertical pass would lay a
    // second collider over them.
    std::vector<std::vector<bool>> used(map.Height(), std::vector<bool>(map.Width(), false));
    for (int y = 0; y < map.Height(); ++y) {
        for (int x = 0; x < map.Width();) {
            // No bound is tested here because At gives a space outside the grid, which ends the
            // run at the map's edge.
            int end = x;
            while (IsWall(map.At(end, y))) ++end;
            // A single cell is left for the vertical pass, where it can join the cells above and
            // below it.
            if (end - x >= 2) {
                for (int i = x; i < end; ++i) used[y][i] = true;
                blocks.push_back(WallBlock(x, y, end - x, 1, frame));
            }
            // Steps past the run, or by one cell when there was none; with end == x alone the loop
            // would not advance.
            x = std::max(end, x + 1);
        }
    }
    // Must run after all rows are done. A wall five cells tall whose top cell belongs to a
    // horizontal run becomes a vertical block of four.
    for (int x = 0; x < map.Width(); ++x) {
        for (int y = 0; y < map.Height();) {
            // The height test has to come first here, because used[end] would otherwise be read
            // past the last row.
            int end = y;
            while (end < map.Height() && IsWall(map.At(x, end)) && !used[end][x]) ++end;
            // Also takes cells with no free wall neighbour above or below, as 1 x 1 blocks.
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
    // Cells of a finished run are marked, so the scan does not start another doorway from its
    // second cell.
    std::vector<std::vector<bool>> seen(map.Height(), std::vector<bool>(map.Width(), false));
    for (int y = 0; y < map.Height(); ++y) {
        for (int x = 0; x < map.Width(); ++x) {
            const char c = map.At(x, y);
            if (!IsDoor(c) || seen[y][x]) continue;
            DoorRun run{c, x, y, x, y};
            // The right-hand neighbour decides the direction, and a run grows only that way. A 2 x
            // 2 patch of '>' therefore gives two doorways, one for each row.
            const bool across = map.At(x + 1, y) == c;
            // The loop ends at the map's edge because At gives a space there, and `c` is a doorway
            // character.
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

/// The panel a doorway shows while the level's bench is unused: back to the bench, or leave.
json BenchReminder() {
    return {{"template", "BenchReminder"}, {"name", "Reminder"}};
}

// `index` counts doorways of the same direction from 0: the first is "Doorway Forward", the next
// "Doorway Forward 2". The count starts afresh for backward ones.
json Doorway(const DoorRun& run, int index, const Frame& frame, bool withBench) {
    const bool forward = run.kind == '>';
    // The name is also the root of the paths to the Closed, Opened and Reminder children and the
    // value of the Door's "doorway" field, so they are all built from this one string.
    const std::string name = std::string(forward ? "Doorway Forward" : "Doorway Backward") +
                             (index > 0 ? " " + std::to_string(index + 1) : "");
    const int width = run.x1 - run.x0 + 1;
    const int height = run.y1 - run.y0 + 1;
    const json size = json::array({width, height});
    // Builds one sprite per cell around the doorway's centre, for both states. Columns 4 and 5 get
    // x offsets -0.5 and 0.5.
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
    // Lies on the same cells as the closed state, but its collider is a trigger, so it does not
    // block, and it carries the Door component.
    json opened = {{"name", "Opened"},
                   {"layer", "Doors"},
                   {"components",
                    json::array({{{"type", "BoxCollider2D"}, {"size", size}, {"isTrigger", true}},
                                 {{"type", "Door"}, {"doorway", name}}})},
                   {"children", leaves("door_open")}};
    // With a bench the alert path and the Reminder child are written together; without one the
    // path is null and the child is left out, so the path does not point at a missing object.
    return {{"name", name},
            {"position", frame.AtCentre((run.x0 + run.x1) / 2.0, (run.y0 + run.y1) / 2.0)},
            {"components",
             json::array({{{"type", "Doorway"},
                           {"doorwayClosed", json::array({name + "/Closed"})},
                           {"doorwayOpened", json::array({name + "/Opened"})},
                           {"upgradeAlertMessage", withBench ? json(name + "/Reminder") : json()},
                           {"progression", forward ? "Forward" : "Backward"}}})},
            {"children", withBench ? json::array({closed, opened, BenchReminder()})
                                   : json::array({closed, opened})}};
}

/// Where a letter was first met in a grid, for errors that point back at it.
struct CellAt {
    int x = 0;
    int y = 0;
};

/// All cells of one letter in one grid; a gate's or zone's must fill their bounding box.
struct Area {
    char letter = ' ';
    // The end values of -1 make an area without cells 0 x 0, covering nothing.
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    int count = 0;

    // The first cell sets all four bounds; merging it with the initial values would pull the box
    // towards 0 and -1.
    void Add(int x, int y) {
        if (count++ == 0) {
            x0 = x1 = x;
            y0 = y1 = y;
            return;
        }
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    int Width() const { return x1 - x0 + 1; }
    int Height() const { return y1 - y0 + 1; }
    // Works because a scan adds each cell once. Three cells in an L span a 2 x 2 box, and 3 is not
    // 4, so the shape is refused.
    bool Filled() const { return count == Width() * Height(); }
    bool Covers(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// Tests for null and not for falseness, so the `false` that opens a gate is written, while calls
// without an argument get no such key.
json ListenerFor(const MapAction& action) {
    json listener = Listener(action.target, action.component, action.operation);
    if (!action.argument.is_null()) listener["argument"] = action.argument;
    return listener;
}

json Listeners(const std::vector<MapAction>& actions) {
    json listeners = json::array();
    for (const MapAction& action : actions) listeners.push_back(ListenerFor(action));
    return listeners;
}

/// Writes one map's scene: reads every cell through the legend, checks what can only be
/// checked on the whole map, then lays out the objects.
class LevelSceneWriter {
  public:
    // `map` is kept by reference and must outlive the writer. Building the legend may already
    // throw a MapError, before any cell is read.
    explicit LevelSceneWriter(const LevelMap& map)
        : map_(map), legend_(map), frame_{map.Height()} {}

    // The zone check needs the player's cell from the map pass, the reference check needs the
    // letters and gates of both passes, and Scene needs the cutscenes that check collects. The
    // fixed indent and the insertion order kept by ordered_json make the text repeatable, which
    // the --check comparison depends on.
    std::string Write() {
        ReadMapCells();
        ReadZoneCells();
        CheckReferences();
        return Scene().dump(1) + "\n";
    }

  private:
    // Pass the grid in which the cell was read: its row gives the source line, and an overlay's
    // rows have other lines than the map's. Columns are counted from 1 in the message.
    [[noreturn]] void FailAt(const MapGrid& grid, int x, int y, const std::string& why) const {
        throw MapError(map_.file, grid.LineOf(y), x + 1, why);
    }
    [[noreturn]] void FailLine(int line, const std::string& why) const {
        throw MapError(map_.file, line, 0, why);
    }

    // The fallback goes through the same text comparison as a value from the map. Anything but
    // exactly "true" or "false" is an error, which names only the file because header values carry
    // no line.
    bool Flag(const std::string& key, bool fallback) const {
        const std::string value = map_.Header(key, fallback ? "true" : "false");
        if (value == "true") return true;
        if (value == "false") return false;
        throw MapError(map_.file, 0, 0, "'" + key + "' must be true or false, not '" + value + "'");
    }

    /// A cell enemies and zones may stand on: floor with nothing solid on it.
    bool Walkable(int x, int y) const {
        // Looks at the map grid even when the caller is reading an overlay. A position outside the
        // map reads as a space, whose ground is Outside, so it is not walkable.
        const LegendRow* row = legend_.Find(map_.At(x, y));
        return row && row->ground == Ground::Floor && row->shape != Shape::Gate;
    }

    void ReadMapCells() {
        const MapGrid& grid = map_.map;
        for (int y = 0; y < grid.Height(); ++y) {
            // Uses the row's own length, so rows of different lengths can be scanned.
            for (int x = 0; x < static_cast<int>(grid.rows[y].size()); ++x) {
                const char c = grid.At(x, y);
                const LegendRow* row = legend_.Find(c);
                // From here on `row` is valid, since FailAt does not return.
                if (!row) FailAt(grid, x, y, "unknown letter '" + std::string(1, c) + "'");
                if (row->shape == Shape::Zone)
                    FailAt(grid, x, y,
                           "zone '" + std::string(1, c) +
                               "' belongs in the 'zones:' overlay, not in the map");
                // Lets CheckReferences find legend letters that were defined but never placed; the
                // zones pass adds to the same set.
                used_.insert(c);
                if (row->unique) CheckUnique(*row, x, y);
                if (row->late && map_.LevelNumber() == 1)
                    FailAt(grid, x, y,
                           "a late pickup on level 1 never appears (the level's "
                           "first win reveals nothing there)");
                // Keeps a pointer to the legend's row and the cell. The scan order, top to bottom
                // and left to right, later decides the objects' numbers.
                if (row->shape == Shape::Object) objects_.push_back({row, {x, y}});
                if (row->shape == Shape::Gate) gates_[c].Add(x, y);
                if (c == 'P') player_ = {x, y};
            }
        }
        // first_ holds only letters whose row is marked unique, so this test depends on the
        // built-in 'P' row keeping that mark.
        if (!first_.count('P'))
            throw MapError(map_.file, grid.sectionLine, 0, "the map has no player start 'P'");
        // Possible only after the full scan, when the bounds and the count are final. The error
        // points at the top left corner of the bounding box, which need not be a gate cell: gates
        // at (3,2) and (2,3) report (2,2).
        for (const auto& [letter, area] : gates_) {
            if (!area.Filled())
                FailAt(grid, area.x0, area.y0,
                       "gate '" + std::string(1, letter) + "' is not one filled rectangle");
        }
    }

    void CheckUnique(const LegendRow& row, int x, int y) {
        // emplace leaves an existing entry alone, so on a repeat `first` still gives the original
        // cell for the message.
        const auto [first, inserted] = first_.emplace(row.letter, CellAt{x, y});
        if (inserted) return;
        const MapGrid& grid = map_.map;
        FailAt(grid, x, y,
               "a second " + row.what.substr(row.what.find(' ') + 1) + " (the first is at line " +
                   std::to_string(grid.LineOf(first->second.y)) + ", column " +
                   std::to_string(first->second.x + 1) + ")");
    }

    // Overlay and map share coordinates: column x, row y here lies over the same cell of the map.
    // An absent overlay has no rows, and both loops are then skipped.
    void ReadZoneCells() {
        const MapGrid& grid = map_.zones;
        for (int y = 0; y < grid.Height(); ++y) {
            for (int x = 0; x < static_cast<int>(grid.rows[y].size()); ++x) {
                const char c = grid.At(x, y);
                const LegendRow* row = legend_.Find(c);
                // The overlay repeats the map for orientation: only zone letters count.
                if (row && row->shape != Shape::Zone) continue;
                if (!row) FailAt(grid, x, y, "unknown zone letter '" + std::string(1, c) + "'");
                // Tested against the map below, so walls, doorways, gates and the outside are
                // refused, while floor with an enemy or a pickup on it is accepted.
                if (!Walkable(x, y))
                    FailAt(grid, x, y, "zone '" + std::string(1, c) + "' lies off the floor");
                used_.insert(c);
                zones_[c].Add(x, y);
            }
        }
        // Covers tests only the bounding box, which equals the zone's cells once Filled has
        // passed. That also guarantees that the overlay has the player's row when FailAt looks up
        // its line.
        for (const auto& [letter, area] : zones_) {
            const std::string name = "zone '" + std::string(1, letter) + "'";
            if (!area.Filled())
                FailAt(grid, area.x0, area.y0, name + " is not one filled rectangle");
            if (area.Covers(player_.x, player_.y))
                FailAt(grid, player_.x, player_.y,
                       name + " covers the player's start (it would fire as the level begins)");
        }
    }

    /// Every action names something the map has, and everything that waits for an action
    /// gets one.
    void CheckReferences() {
        // Gathers what the actions name, for the second half of the check, which looks from each
        // section and gate back to the actions.
        std::set<std::string> spawned, spoken, opened;
        for (const LegendRow& row : legend_.Rows()) {
            if (!row.line) continue;
            if (!used_.count(row.letter))
                FailLine(row.line, "legend '" + std::string(1, row.letter) + "' is never placed");
            for (const MapAction& action : row.actions) {
                if (!action.spawnGroup.empty() && !FindSpawnGroup(action.spawnGroup))
                    FailLine(row.line, "no 'spawn " + action.spawnGroup + ":' section");
                if (!action.dialogue.empty() && !FindDialogue(action.dialogue))
                    FailLine(row.line, "no 'dialogue " + action.dialogue + ":' section");
                // gates_ holds letters actually placed as gates, so a letter that is known but
                // stands for something else fails here too.
                if (action.gate != ' ' && !gates_.count(action.gate))
                    FailLine(row.line,
                             "'" + std::string(1, action.gate) + "' is no gate of the map");
                spawned.insert(action.spawnGroup);
                spoken.insert(action.dialogue);
                if (action.gate != ' ') opened.insert(std::string(1, action.gate));
                // A cutscene has no section in the map to check against, so its name is only
                // collected; Scene then writes an object for it.
                if (!action.cutscene.empty()) cutscenes_.insert(action.cutscene);
            }
        }
        // The reverse direction: a group that no action spawns would stay inactive for the whole
        // level.
        for (const NamedGrid& group : map_.spawnGroups)
            if (!spawned.count(group.name))
                FailLine(group.grid.sectionLine,
                         "spawn group " + group.name + " is never spawned (no switch or zone)");
        // A dialogue marked to open with the level needs no action.
        for (const DialogueText& dialogue : map_.dialogues)
            if (!dialogue.onStart && !spoken.count(dialogue.name))
                FailLine(dialogue.line, "dialogue " + dialogue.name +
                                            " is never started (no switch, zone or 'start: true')");
        // A gate that nothing opens would stay solid, so it is refused and reported at its top
        // left cell.
        for (const auto& [letter, area] : gates_)
            if (!opened.count(std::string(1, letter)))
                FailAt(map_.map, area.x0, area.y0,
                       "gate '" + std::string(1, letter) + "' is never opened");
    }

    const NamedGrid* FindSpawnGroup(const std::string& name) const {
        for (const NamedGrid& group : map_.spawnGroups)
            if (group.name == name) return &group;
        return nullptr;
    }
    const DialogueText* FindDialogue(const std::string& name) const {
        for (const DialogueText& dialogue : map_.dialogues)
            if (dialogue.name == name) return &dialogue;
        return nullptr;
    }

    // Lays out the objects in the order they go into the file, shared ones first. MapErrors can
    // still arise here, from header values, doorways or enemies, and the caller then gets no text.
    json Scene() {
        json objects = json::array();
        for (json& object : SharedObjects()) objects.push_back(std::move(object));
        objects.push_back(Floor(map_, frame_));
        objects.push_back(Walls(map_, frame_));
        const std::vector<DoorRun> doors = DoorRuns(map_);
        // Each direction has its own counter, which supplies the index for the doorway's name and
        // afterwards tells whether any exists.
        int forward = 0, backward = 0;
        // Recognises the bench by its template name, so this string must match the legend's 'u'
        // row.
        const bool withBench = std::any_of(
            objects_.begin(), objects_.end(),
            [](const auto& placed) { return placed.first->templateName == "UpgradeBench"; });
        for (const DoorRun& run : doors)
            objects.push_back(
                Doorway(run, run.kind == '>' ? forward++ : backward++, frame_, withBench));
        // Backward doorways are optional, but a map without a forward one is refused.
        if (forward == 0)
            throw MapError(map_.file, map_.map.sectionLine, 0,
                           "the map has no forward doorway '>'");
        // Skips the same empty groups as SharedObjects does, so each name the level controller
        // holds has an object in the scene.
        for (int g = 0; g < 4; ++g) {
            if (!map_.groups[g].Empty())
                objects.push_back(
                    Enemies(map_.groups[g], kGroupObjects[g], map_.groups[g].sectionLine));
        }
        json loose = Enemies(map_.map, "Enemies", 0);
        if (!loose["children"].empty()) objects.push_back(loose);
        for (json& object : PlacedObjects()) objects.push_back(std::move(object));
        for (const auto& [letter, area] : gates_) objects.push_back(Gate(letter, area));
        for (const auto& [letter, area] : zones_) objects.push_back(Zone(letter, area));
        for (const NamedGrid& group : map_.spawnGroups) objects.push_back(SpawnGroup(group));
        objects.push_back({{"template", "DialogueBox"}});
        for (const DialogueText& dialogue : map_.dialogues) objects.push_back(Dialogue(dialogue));
        for (const std::string& name : Videos()) objects.push_back(VideoScreen(name));
        // A set, so a cutscene named by both the header and a switch is written once, and the
        // order is by name whatever order the actions came in.
        std::set<std::string> cutscenes = cutscenes_;
        if (!WinCutscene().empty()) cutscenes.insert(WinCutscene());
        const std::string opening = OpeningCutscene();
        if (!opening.empty()) cutscenes.insert(opening);
        // The opening cutscene is marked even when an action names it too; the others wait to be
        // called.
        for (const std::string& name : cutscenes)
            objects.push_back(Cutscene(name, name == opening));
        return {{"comment", "Made by tools/mapconv from assets/maps/" + map_.name +
                                ".txt; edit the map and convert again."},
                {"objects", objects}};
    }

    // Cells are centred on whole coordinates, so the path grid's bounds lie half a unit outside
    // them: a map 20 cells wide spans -0.5 to 19.5, which is 40 path cells of 0.5.
    std::vector<json> SharedObjects() const {
        json levelController = {
            {"type", "LevelController"},
            {"LevelLoader", "LevelLoader"},
            {"otherUI", "Player/HUD"},
            {"joysticks", "Player/HUD"},
            {"spawnEnemies", Flag("spawnEnemies", true)},
            {"alwaysSpawn", Flag("alwaysSpawn", false)},
            // The doors burst open on every win: the view jolts with them.
            {"levelOverEvent",
             json::array({Listener("Main Camera", "SmoothFollow2D", "ShakeCamera")})}};
        // Added after the camera shake, as a second listener of the same event. The target must
        // equal the name that Cutscene gives its object.
        if (const std::string ending = WinCutscene(); !ending.empty())
            levelController["levelOverEvent"].push_back(
                Listener("Cutscene " + ending, "CutSceneController", "PlayCutScene"));
        // A difficulty without an overlay gets no field at all, not an empty name.
        for (int g = 0; g < 4; ++g) {
            if (!map_.groups[g].Empty()) levelController[kGroupFields[g]] = kGroupObjects[g];
        }
        // The player and the camera start over the same cell; the camera's row is flipped by hand
        // because its position has a third coordinate.
        const int px = player_.x, py = player_.y;
        // The player comes before the level controller, which finds it at its creation; the
        // controller before the groups, which it makes inactive, and before the doorways and
        // pickups, which listen to it at theirs.
        return {
            {{"template", "GlobalObject"}},
            {{"template", "Player"},
             {"position", frame_.At(px, py)},
             {"components", json::array({{{"type", "PlayerController"},
                                          {"finishedLoadingEvent", PlayerLoaded()}}})}},
            {{"template", "LevelController"},
             {"components", json::array({levelController, TutorialControls()})}},
            {{"template", "LevelLoader"},
             {"components", json::array({{{"type", "LevelLoader"},
                                          {"levelController", "LevelController"},
                                          {"gunController", "Player"}}})}},
            {{"template", "Camera"}, {"position", json::array({px, frame_.height - 1 - py, -10})}},
            {{"name", "Path Grid"},
             {"components", json::array({{{"type", "ObstacleGridBuilder"},
                                          {"obstacleLayers", json::array({"Walls", "Doors"})},
                                          {"cellSize", 0.5},
                                          {"boundsMin", json::array({-0.5, -0.5})},
                                          {"boundsMax", json::array({map_.Width() - 0.5,
                                                                     map_.Height() - 0.5})}}})}},
        };
    }

    /// The tutorial prompts work the player's on-screen controls.
    static json TutorialControls() {
        return {{"type", "Tutorial"},
                {"fadeBackground", "Player/HUD/Tutorial Fade"},
                {"reload", "Player/HUD/Reload Button"},
                {"switchWeapons", "Player/HUD/Switch Button"},
                {"movementJoy", "Player/HUD/Movement Joystick"},
                {"shootJoy", "Player/HUD/Shooting Joystick"},
                {"reloadText", "Player/HUD/Ammo"},
                {"tutorialText", "Player/HUD/Tutorial Text"}};
    }

    /// The cutscene the map's header plays as the level begins ("cutscene: NAME"), or "".
    std::string OpeningCutscene() const { return map_.Header("cutscene", ""); }
    /// The cutscene the map's header plays on every win ("win: cutscene NAME"), or "".
    std::string WinCutscene() const {
        // "cutscene Finale" gives "Finale"; the 8 passed below is the length of "cutscene". Any
        // other form throws, while a missing or empty value means no cutscene.
        const std::string win = map_.Header("win", "");
        if (win.empty()) return "";
        if (!StartsWithWord(win, "cutscene"))
            throw MapError(map_.file, 0, 0, "'win' takes 'cutscene NAME', not '" + win + "'");
        return TrimmedAfter(win, 8);
    }
    static bool StartsWithWord(const std::string& text, const std::string& word) {
        // Requires a blank right after the word, so "cutscenes X" and a bare "cutscene" are both
        // refused.
        return text.rfind(word, 0) == 0 && text.size() > word.size() &&
               (text[word.size()] == ' ' || text[word.size()] == '\t');
    }
    static std::string TrimmedAfter(const std::string& text, size_t from) {
        // Trims only the front. Text with nothing but blanks after `from` gives an empty string.
        const size_t start = text.find_first_not_of(" \t", from);
        return start == std::string::npos ? "" : text.substr(start);
    }
    /// The video screens the header names ("video: NAME, NAME"), played by cutscene timelines.
    std::vector<std::string> Videos() const {
        std::vector<std::string> names;
        std::string list = map_.Header("video", "");
        for (size_t at = 0; at < list.size();) {
            // The last name has no comma after it; find then gives npos, and the minimum turns
            // that into the end of the list.
            const size_t comma = std::min(list.find(',', at), list.size());
            std::string name = TrimmedAfter(list.substr(at, comma - at), 0);
            while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
            // Empty entries are dropped: "intro, , boss" gives "intro" and "boss".
            if (!name.empty()) names.push_back(name);
            at = comma + 1;
        }
        return names;
    }

    /// The level starts once the player is restored; the first level's tutorial question
    /// follows, or waits for an opening cutscene to end.
    json PlayerLoaded() const {
        // PlayerReady comes first in the list. With an opening cutscene the tutorial question is
        // left out here and wired to that cutscene's end instead, so it is not wired twice.
        json listeners =
            json::array({Listener("LevelController", "LevelController", "PlayerReady")});
        // It asks only in the first world's first level.
        if (OpeningCutscene().empty())
            listeners.push_back(Listener("LevelController", "LevelController", "AskAboutTutorial"));
        return listeners;
    }

    // `sectionLine` also works as a switch: 0 means the map's own grid, any other value an
    // overlay, whose enemies must stand on walkable cells of the map.
    json Enemies(const MapGrid& grid, const std::string& name, int sectionLine) const {
        json placed = json::array();
        for (int y = 0; y < grid.Height(); ++y) {
            for (int x = 0; x < static_cast<int>(grid.rows[y].size()); ++x) {
                const LegendRow* row = legend_.Find(grid.At(x, y));
                // Everything but enemy letters is passed over, unknown characters included, so an
                // overlay may repeat the map around its enemies.
                if (!row || row->shape != Shape::Enemy) continue;
                if (sectionLine && !Walkable(x, y))
                    FailAt(grid, x, y, name + " places a " + row->templateName + " off the floor");
                // Numbers run through the whole grid whatever the template: a crawler followed by
                // a spitter become "Crawler 1" and "Spitter 2".
                placed.push_back(
                    {{"template", row->templateName},
                     {"name", row->templateName + " " + std::to_string(placed.size() + 1)},
                     {"position", frame_.At(x, y)}});
            }
        }
        return {{"name", name}, {"children", placed}};
    }

    std::vector<json> PlacedObjects() const {
        std::vector<json> placed;
        std::map<std::string, int> counts;
        for (const auto& [row, at] : objects_) {
            // Counted per template, unlike enemies: two medkits with a box between them are
            // "Medkit 1", "AmmoBox 1" and "Medkit 2".
            const int number = ++counts[row->templateName];
            json object = {{"template", row->templateName},
                           {"name", row->templateName + " " + std::to_string(number)},
                           {"position", frame_.At(at.x, at.y)}};
            // A copy, because the row is shared by all cells of its letter. For interactable rows
            // it is replaced as a whole, so fields set in such a row's component would be lost;
            // the bench and switches have none.
            json component = row->component;
            if (row->interactable) {
                // The HUD's button lies outside the object's template: the scene wires it.
                component = {{"type", "Interactable"},
                             {"mobileInteractionButton", kInteractButton}};
                // The bench is interactable without actions, so it gets the button but no
                // listeners of its own here.
                if (!row->actions.empty()) {
                    // The switch sounds as it acts.
                    json listeners = json::array({Listener(object["name"], "AudioSource", "Play")});
                    // Follows the sound, so the actions keep the order in which the legend line
                    // lists them.
                    for (json& l : Listeners(row->actions)) listeners.push_back(std::move(l));
                    component["InteractionTriggeredInteractionEvent"] = listeners;
                }
            }
            // A null component, as for the checkpoint, means the template is used with no
            // overrides.
            if (!component.is_null()) object["components"] = json::array({component});
            placed.push_back(std::move(object));
        }
        return placed;
    }

    // One solid box for the whole rectangle, with a sprite per cell placed around its centre. The
    // "Doors" layer is one of the path grid's obstacle layers. The name must stay "Gate X",
    // because 'open X' switches off the object of that name.
    json Gate(char letter, const Area& area) const {
        json leaves = json::array();
        for (int y = area.y0; y <= area.y1; ++y)
            for (int x = area.x0; x <= area.x1; ++x)
                leaves.push_back({{"name", "Leaf"},
                                  {"position", json::array({x - (area.x0 + area.x1) / 2.0,
                                                            (area.y0 + area.y1) / 2.0 - y})},
                                  {"components", json::array({Sprite("gate", 1)})}});
        return {
            {"name", "Gate " + std::string(1, letter)},
            {"layer", "Doors"},
            {"position", frame_.AtCentre((area.x0 + area.x1) / 2.0, (area.y0 + area.y1) / 2.0)},
            {"components", json::array({{{"type", "BoxCollider2D"},
                                         {"size", json::array({area.Width(), area.Height()})}}})},
            {"children", leaves}};
    }

    json Zone(char letter, const Area& area) const {
        // Cannot be null: zones_ receives only letters whose row was found.
        const LegendRow& row = *legend_.Find(letter);
        // One tutorial action marks the whole zone, including any other actions listed with it.
        const bool tutorial = std::any_of(row.actions.begin(), row.actions.end(),
                                          [](const MapAction& a) { return a.tutorial; });
        return {{"name", "Zone " + std::string(1, letter)},
                {"position", frame_.AtCentre((area.x0 + area.x1) / 2.0, (area.y0 + area.y1) / 2.0)},
                {"components", json::array({{{"type", "BoxCollider2D"},
                                             {"size", json::array({area.Width(), area.Height()})},
                                             {"isTrigger", true}},
                                            {{"type", "InteractionPoint"},
                                             {"useForTutorial", tutorial},
                                             {"interactionEvent", Listeners(row.actions)}}})}};
    }

    // The outer object carries EnableEnemies and stays active, so that an action can reach it,
    // while only its "Enemies" child starts inactive. The component finds that child by the path
    // "Spawn NAME/Enemies".
    json SpawnGroup(const NamedGrid& group) const {
        const std::string name = "Spawn " + group.name;
        json enemies = Enemies(group.grid, "Enemies", group.grid.sectionLine);
        // An empty difficulty overlay is accepted, but a spawn group without enemies would make
        // its action do nothing, so it is an error.
        if (enemies["children"].empty())
            FailLine(group.grid.sectionLine, "spawn group " + group.name + " places no enemy");
        enemies["active"] = false;
        return {{"name", name},
                {"components",
                 json::array({{{"type", "EnableEnemies"}, {"Enemies", name + "/Enemies"}}})},
                {"children", json::array({enemies})}};
    }

    // The name must match the "Dialogue NAME" target that the legend builds for 'dialogue NAME'.
    static json Dialogue(const DialogueText& dialogue) {
        return {{"name", "Dialogue " + dialogue.name},
                {"components", json::array({{{"type", "DialogTrigger"},
                                             {"startDialogOnStart", dialogue.onStart},
                                             {"dialogue",
                                              {{"npcName", dialogue.speaker},
                                               {"sentences", dialogue.sentences}}}}})}};
    }

    /// A cutscene; the opening one plays before the level's first frame and asks the
    /// tutorial question when it ends.
    static json Cutscene(const std::string& name, bool opening) {
        // Other cutscenes get a bare controller and play only when a listener calls PlayCutScene
        // on "Cutscene NAME".
        json controller = {{"type", "CutSceneController"}};
        if (opening) {
            controller["PlayOnStart"] = true;
            controller["CutSceneOver"] =
                json::array({Listener("LevelController", "LevelController", "AskAboutTutorial")});
        }
        return {{"name", "Cutscene " + name},
                {"components",
                 json::array({{{"type", "TimelinePlayer"}, {"timeline", name}}, controller})}};
    }

    /// A full-screen video, hidden until a cutscene's timeline activates "Video NAME".
    static json VideoScreen(const std::string& name) {
        return {{"template", "VideoScreen"},
                {"name", "Video " + name},
                {"active", false},
                {"components", json::array({{{"type", "VideoPlayer"}, {"clip", name}}})}};
    }

    const LevelMap& map_;
    // objects_ points into this legend's rows, so it must not be replaced or changed once reading
    // has begun.
    MapLegend legend_;
    Frame frame_;
    CellAt player_;
    // The first cell of each unique letter, used to report repeats and to tell whether the map has
    // a player start.
    std::map<char, CellAt> first_;
    // Letters met in the map or as zones in the overlay.
    std::set<char> used_;
    std::vector<std::pair<const LegendRow*, CellAt>> objects_;
    // Both area maps are ordered by letter, so gates and zones are written in the same order on
    // each run.
    std::map<char, Area> gates_;
    std::map<char, Area> zones_;
    // Only the cutscenes named by actions; Scene adds the header's own to a copy.
    std::set<std::string> cutscenes_;
};

}  // namespace

// Throws MapError at the first problem found. The writer lives only for this call, so `map` need
// not outlast it.
std::string WriteLevelScene(const LevelMap& map) {
    return LevelSceneWriter(map).Write();
}

}  // namespace sb::mapconv
