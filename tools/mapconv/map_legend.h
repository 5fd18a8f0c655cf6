#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "level_map.h"

namespace sb::mapconv {

/// What a map cell is under whatever stands on it.
enum class Ground { Outside, Floor, Wall, Door };

/// How a letter's cells become scene objects.
enum class Shape {
    Terrain,  // the cell itself: wall, floor, doorway, the player's start
    Enemy,    // one enemy from `templateName`, in the map or a group's overlay
    Object,   // one object from `templateName` on the cell
    Gate,     // all cells of the letter: one solid rectangle that an action removes
    Zone,     // all cells of the letter in `zones:`: one trigger rectangle
};

/// A call that a switch or a zone makes: one listener of its event.
struct MapAction {
    std::string target;
    std::string component;
    std::string operation;
    nlohmann::ordered_json argument;  // null: none
    bool tutorial = false;            // zones fire it only when prompts were wanted
    // What the action needs to exist in the map; empty / ' ' when nothing.
    std::string spawnGroup;
    std::string dialogue;
    std::string cutscene;
    char gate = ' ';
};

/// One row of the legend: a letter, what it places, from which template, wired how.
struct LegendRow {
    char letter = ' ';
    std::string what;
    Shape shape = Shape::Terrain;
    Ground ground = Ground::Floor;
    std::string templateName;
    /// The placed object's component fields over its template's ("type" included); null: none.
    nlohmann::ordered_json component;
    bool unique = false;  // at most one such cell in a map
    bool late = false;    // a pickup that appears once the level is won the first time
    /// The object is used with the interact key or the HUD's interact button.
    bool interactable = false;
    std::vector<MapAction> actions;
    /// The legend line that defined the row; 0 for the built-in rows.
    int line = 0;
};

/// The letters a map may use: the built-in rows, then the map's own `legend:` rows.
class MapLegend {
  public:
    /// The built-in rows and the map's; throws MapError naming the legend line of a bad row.
    explicit MapLegend(const LevelMap& map);

    /// The row of `letter`, or null when the map does not know it.
    const LegendRow* Find(char letter) const;
    const std::vector<LegendRow>& Rows() const { return rows_; }

    /// The built-in rows alone (for the documentation and tests).
    static const std::vector<LegendRow>& BuiltIn();

  private:
    std::vector<LegendRow> rows_;
};

}  // namespace sb::mapconv
