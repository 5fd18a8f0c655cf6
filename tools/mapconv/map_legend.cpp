/*
 * Builds the table that says what each map letter stands for: a fixed set of built-in rows,
 * followed by rows read from the map's own legend lines. Each legend line is split into words, and
 * its first word picks the reader method that fills the row; switches and zones also turn their
 * comma-separated actions into calls on named scene objects. Those target names must match the
 * names the scene writer gives its objects, and the group, dialogue, cutscene or gate an action
 * needs is recorded beside the call so that it can be checked once the whole map is read. Any bad
 * line ends in a MapError that carries the map file and line.
 */
#include "map_legend.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <sstream>

#include "map_error.h"

namespace sb::mapconv {

namespace {

using json = nlohmann::ordered_json;

// Enemy and Object start from this row and change its shape; here the shape keeps its default,
// Shape::Terrain.
LegendRow Terrain(char letter, std::string what, Ground ground, bool unique = false) {
    LegendRow row;
    row.letter = letter;
    row.what = std::move(what);
    row.ground = ground;
    row.unique = unique;
    return row;
}

// The ground is Floor, so a cell holding an enemy letter also gets a floor sprite and counts as
// walkable.
LegendRow Enemy(char letter, std::string what, std::string templateName) {
    LegendRow row = Terrain(letter, std::move(what), Ground::Floor);
    row.shape = Shape::Enemy;
    row.templateName = std::move(templateName);
    return row;
}

// A null `component` means the template is placed with no fields of its own; a non-null one must
// include "type".
LegendRow Object(char letter, std::string what, std::string templateName, json component,
                 bool unique = false) {
    LegendRow row = Terrain(letter, std::move(what), Ground::Floor, unique);
    row.shape = Shape::Object;
    row.templateName = std::move(templateName);
    row.component = std::move(component);
    return row;
}

// Braces holding only pairs that begin with a string make a JSON object, here {"type": ...,
// "weaponType": ...}, not an array.
json WeaponPickupFields(const std::string& type) {
    return {{"type", "WeaponPickup"}, {"weaponType", type}};
}

std::vector<LegendRow> MakeBuiltIn() {
    std::vector<LegendRow> rows = {
        Terrain('#', "wall: a solid tile on the Walls layer", Ground::Wall),
        Terrain('.', "floor", Ground::Floor),
        Terrain(' ', "nothing (outside the level)", Ground::Outside),
        Terrain('P', "floor, and where the player starts", Ground::Floor, true),
        Terrain('>', "forward doorway (to the next level)", Ground::Door),
        Terrain('<', "backward doorway (to the previous level)", Ground::Door),
        Enemy('c', "a crawler (melee)", "Crawler"),
        Enemy('s', "a spitter (ranged, slime-ball volleys)", "Spitter"),
        Enemy('x', "a splitter (splits into two small ones when it dies)", "Splitter"),
        Enemy('b', "a brute (large, slow, hits hard)", "Brute"),
        Object('a', "an ammunition box, type and amount drawn", "AmmoBox", {{"type", "AmmoBox"}}),
        Object('m', "a medkit, amount drawn", "Medkit", {{"type", "Medkit"}}),
        Object('p', "the pistol's pickup", "WeaponPickup", WeaponPickupFields("Pistol")),
        Object('g', "the shotgun's pickup", "WeaponPickup", WeaponPickupFields("Shotgun")),
        Object('r', "the rifle's pickup", "WeaponPickup", WeaponPickupFields("Rifle")),
        Object('k', "the checkpoint", "Checkpoint", json(), true),
        Object('u', "the upgrade bench", "UpgradeBench", json(), true),
    };
    // This flags the upgrade bench and relies on 'u' being the last row of the list. A row added
    // after it would take the flag instead.
    rows.back().interactable = true;
    return rows;
}

const char* kFirearms[] = {"Pistol", "Shotgun", "Rifle"};

bool IsFirearm(const std::string& word) {
    return std::find(std::begin(kFirearms), std::end(kFirearms), word) != std::end(kFirearms);
}

/// The level controller's tutorial highlights, by the word a map uses.
const std::map<std::string, std::string>& TutorialOperations() {
    static const std::map<std::string, std::string> operations = {
        {"reload", "ShowReloadTutorial"},
        {"switch", "ShowSwitchWeaponTutorial"},
        {"shooting", "ShowShootingTutorial"},
        {"bench", "ShowUpgradeBenchTutorial"},
        {"enemy", "ShowEnemyTutorial"}};
    return operations;
}

// A null `argument` means the listener gets no argument at all. That differs from `false`, which
// 'open' passes on purpose to SetActive.
MapAction Call(std::string target, std::string component, std::string operation,
               json argument = nullptr) {
    MapAction action;
    action.target = std::move(target);
    action.component = std::move(component);
    action.operation = std::move(operation);
    action.argument = std::move(argument);
    return action;
}

// Splits at any run of white space, so blank text gives an empty vector and no word is ever empty.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

/// Reads one legend line into a row; `fail` throws with the line's position.
class LegendLineReader {
  public:
    // Keeps a reference to `line`, which must outlive the reader. `fail` must throw: the code
    // after each call relies on the failed condition no longer being possible.
    LegendLineReader(const LegendLine& line, std::function<void(const std::string&)> fail)
        : line_(line), fail_(std::move(fail)) {}

    // Splits off the first word as the kind, lets that kind's method build the row, then stamps
    // letter and line on it. Methods that take plain words use `args`; those that take actions
    // need the raw `rest`, because commas separate their parts.
    LegendRow Read() {
        const std::vector<std::string> words = Words(line_.description);
        if (words.empty()) fail_("the legend line places nothing");
        const std::string kind = words[0];
        const std::vector<std::string> args(words.begin() + 1, words.end());
        // Only white space can come before the kind, so the first match is the word itself. For
        // "switch open G, spawn Ambush" the rest is " open G, spawn Ambush".
        const std::string rest =
            line_.description.substr(line_.description.find(kind) + kind.size());
        using Reader =
            LegendRow (LegendLineReader::*)(const std::vector<std::string>&, const std::string&);
        // One row a kind of object a map may define; a new kind is a new row.
        static const std::map<std::string, Reader> kinds = {
            {"ammo", &LegendLineReader::Ammo},     {"medkit", &LegendLineReader::Medkit},
            {"weapon", &LegendLineReader::Weapon}, {"switch", &LegendLineReader::Switch},
            {"gate", &LegendLineReader::Gate},     {"zone", &LegendLineReader::Zone},
        };
        const auto found = kinds.find(kind);
        if (found == kinds.end())
            fail_("unknown kind '" + kind + "' (ammo, medkit, weapon, switch, gate, zone)");
        LegendRow row = (this->*found->second)(args, rest);
        // The methods return fresh rows without these two fields. A line above 0 also marks the
        // row as the map's own, which the scene writer uses to choose the rows it checks for use
        // and references.
        row.letter = line_.letter;
        row.line = line_.line;
        return row;
    }

  private:
    /// Strips a trailing "late" and says whether it was there.
    static bool TakeLate(std::vector<std::string>& args) {
        // Only the last word counts: "Pistol 20 late" becomes "Pistol 20". A "late" elsewhere
        // stays in the list and is judged as an ordinary argument.
        if (args.empty() || args.back() != "late") return false;
        args.pop_back();
        return true;
    }

    // At most six digits are let through before stoi runs, so it can neither overflow nor meet a
    // sign or a decimal point. "007" gives 7, while "0" and "000" are refused.
    int Amount(const std::string& word) const {
        const bool digits =
            !word.empty() && word.size() < 7 && std::all_of(word.begin(), word.end(), ::isdigit);
        if (!digits || std::stoi(word) == 0) fail_("'" + word + "' is no amount (1 to 999999)");
        return std::stoi(word);
    }

    // Takes no arguments, or both type and amount. "ammo Rifle 30" sets ammoType, amount and
    // predefinedBox; plain "ammo" leaves these three out, and a type without an amount is an
    // error.
    LegendRow Ammo(const std::vector<std::string>& given, const std::string&) {
        std::vector<std::string> args = given;
        const bool late = TakeLate(args);
        json fields = {{"type", "AmmoBox"}};
        std::string what = "an ammunition box, type and amount drawn";
        if (args.size() == 2) {
            if (!IsFirearm(args[0]))
                fail_("ammo is Pistol, Shotgun or Rifle, not '" + args[0] + "'");
            fields["ammoType"] = args[0];
            fields["amount"] = Amount(args[1]);
            fields["predefinedBox"] = true;
            what = "an ammunition box of " + args[1] + " " + args[0] + " rounds";
        } else if (!args.empty()) {
            fail_("ammo is 'ammo [TYPE AMOUNT] [late]'");
        }
        return Pickup(what, "AmmoBox", std::move(fields), late);
    }

    // Works like Ammo with one optional argument: "medkit 25 late" sets amount 25, predefinedBox
    // and spawnAfterLevel.
    LegendRow Medkit(const std::vector<std::string>& given, const std::string&) {
        std::vector<std::string> args = given;
        const bool late = TakeLate(args);
        json fields = {{"type", "Medkit"}};
        std::string what = "a medkit, amount drawn";
        if (args.size() == 1) {
            fields["amount"] = Amount(args[0]);
            fields["predefinedBox"] = true;
            what = "a medkit of " + args[0];
        } else if (!args.empty()) {
            fail_("a medkit is 'medkit [AMOUNT] [late]'");
        }
        return Pickup(what, "Medkit", std::move(fields), late);
    }

    LegendRow Weapon(const std::vector<std::string>& given, const std::string&) {
        std::vector<std::string> args = given;
        const bool late = TakeLate(args);
        // The count is tested first, so args[0] is read only when it exists.
        if (args.size() != 1 || !IsFirearm(args[0]))
            fail_("a weapon pickup is 'weapon Pistol|Shotgun|Rifle [late]'");
        return Pickup("the " + args[0] + "'s pickup", "WeaponPickup", WeaponPickupFields(args[0]),
                      late);
    }

    // The component stays null here because the scene writer puts an Interactable with these
    // actions in its place. "late" is not stripped: in "switch open G late" the action has three
    // words and is refused.
    LegendRow Switch(const std::vector<std::string>&, const std::string& rest) {
        LegendRow row = Pickup("a switch", "Switch", json(), false);
        row.actions = Actions(rest);
        row.interactable = true;
        return row;
    }

    // A gate uses no template, since its rectangle is built from its cells. Its ground stays at
    // the default Floor, so walkability has to be decided by the shape as well.
    LegendRow Gate(const std::vector<std::string>& args, const std::string&) {
        if (!args.empty()) fail_("a gate takes nothing more ('gate'); open it with 'open X'");
        LegendRow row;
        row.what = "a gate: solid until an action opens it";
        row.shape = Shape::Gate;
        return row;
    }

    LegendRow Zone(const std::vector<std::string>&, const std::string& rest) {
        LegendRow row;
        row.what = "a trigger zone";
        row.shape = Shape::Zone;
        row.actions = Actions(rest);
        return row;
    }

    static LegendRow Pickup(std::string what, std::string templateName, json fields, bool late) {
        LegendRow row;
        row.what = std::move(what);
        row.shape = Shape::Object;
        row.templateName = std::move(templateName);
        row.component = std::move(fields);
        row.late = late;
        // The field is written only for late rows. Indexing a null component would turn it into an
        // object, and the object would then be placed with a component that has no "type".
        if (late) row.component["spawnAfterLevel"] = true;
        return row;
    }

    /// "open G, spawn Ambush, dialogue warning, cutscene reveal, tutorial reload".
    std::vector<MapAction> Actions(const std::string& text) const {
        std::vector<MapAction> actions;
        std::istringstream in(text);
        // Splits at commas and then into words, so spaces around a comma do not matter. An empty
        // part between two commas has no words and fails the test for two; a single comma at the
        // very end adds no part.
        for (std::string part; std::getline(in, part, ',');) {
            const std::vector<std::string> words = Words(part);
            if (words.size() != 2)
                fail_(
                    "an action is 'open X', 'spawn NAME', 'dialogue NAME', 'cutscene NAME' or "
                    "'tutorial WHICH', not '" +
                    part + "'");
            actions.push_back(Action(words[0], words[1]));
        }
        // Reached with no actions when nothing at all follows the kind, as in a bare "switch".
        if (actions.empty()) fail_("it needs an action ('spawn NAME', 'open X', ...)");
        return actions;
    }

    // Each target repeats the name the scene writer gives the object: "spawn Ambush" calls "Spawn
    // Ambush", and "open G" switches "Gate G" off. Change both places together. Apart from
    // tutorials, the name is also stored in its own field, from which CheckReferences verifies
    // groups, dialogues and gates and gathers the cutscenes to write.
    MapAction Action(const std::string& verb, const std::string& name) const {
        MapAction action;
        if (verb == "spawn") {
            action = Call("Spawn " + name, "EnableEnemies", "SpawnEnemies");
            action.spawnGroup = name;
        } else if (verb == "dialogue") {
            action = Call("Dialogue " + name, "DialogTrigger", "TriggerDialogue");
            action.dialogue = name;
        } else if (verb == "cutscene") {
            action = Call("Cutscene " + name, "CutSceneController", "PlayCutScene");
            action.cutscene = name;
        } else if (verb == "open") {
            // Gates are known by their map letter, so the name must be exactly one character
            // before name[0] can stand for it.
            if (name.size() != 1) fail_("'open' names a gate's letter, not '" + name + "'");
            action = Call("Gate " + name, "SceneObject", "SetActive", false);
            action.gate = name[0];
        } else if (verb == "tutorial") {
            // Tutorial words come from a fixed table and are checked on the spot; the map holds no
            // section to check them against later.
            const auto found = TutorialOperations().find(name);
            if (found == TutorialOperations().end())
                fail_("tutorial is reload, switch, shooting, bench or enemy, not '" + name + "'");
            action = Call("LevelController", "LevelController", found->second);
            action.tutorial = true;
        } else {
            fail_("unknown action '" + verb + "' (open, spawn, dialogue, cutscene, tutorial)");
        }
        return action;
    }

    const LegendLine& line_;
    std::function<void(const std::string&)> fail_;
};

// The built-in rows use lower-case letters, punctuation, the space and 'P', so this set keeps a
// map from redefining any of them. The casts are needed because isupper and isdigit are undefined
// for negative char values.
bool IsLegendLetter(char c) {
    return (std::isupper(static_cast<unsigned char>(c)) ||
            std::isdigit(static_cast<unsigned char>(c))) &&
           c != 'P';
}

}  // namespace

// The table is built on the first call and shared afterwards; each MapLegend copies it before
// adding its own rows.
const std::vector<LegendRow>& MapLegend::BuiltIn() {
    static const std::vector<LegendRow> rows = MakeBuiltIn();
    return rows;
}

MapLegend::MapLegend(const LevelMap& map) : rows_(BuiltIn()) {
    // Rows are added one at a time, so Find sees the earlier lines of the same map and a repeated
    // letter is reported with the line that first defined it.
    for (const LegendLine& line : map.legend) {
        // `fail` captures the loop's `line` by reference, so it is good for this pass only; the
        // reader that copies it is a temporary of the same pass. Column 0 leaves the column out of
        // the message.
        auto fail = [&](const std::string& why) {
            throw MapError(map.file, line.line, 0,
                           "legend '" + std::string(1, line.letter) + "': " + why);
        };
        if (!IsLegendLetter(line.letter)) fail("a map's own letters are A to Z (but P) and 0 to 9");
        if (const LegendRow* known = Find(line.letter))
            fail("already stands for " + known->what +
                 (known->line ? " (line " + std::to_string(known->line) + ")" : ""));
        rows_.push_back(LegendLineReader(line, fail).Read());
    }
}

// The returned pointer refers into rows_, which grows only in the constructor, so it stays valid
// as long as this legend exists and is not assigned to.
const LegendRow* MapLegend::Find(char letter) const {
    for (const LegendRow& row : rows_)
        if (row.letter == letter) return &row;
    return nullptr;
}

}  // namespace sb::mapconv
