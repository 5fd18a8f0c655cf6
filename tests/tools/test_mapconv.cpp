// The map converter: what each letter places and wires, and the errors a map author sees.
#include <gtest/gtest.h>

#include <cctype>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "mapconv/level_map.h"
#include "mapconv/scene_writer.h"

namespace sb::mapconv {
namespace {

using json = nlohmann::json;

// Line numbers matter to the error cases below: the map's first row is line 5.
const std::string kLevel = R"(name: World1_2
# a lab with a locked store room
spawnEnemies: true
map:
#########
#P..a.m.>
#...G...#
#.k.u.SL#
#########

zones:
.........
.........
.........
..11.....

legend:
G: gate
S: switch open G, spawn Lab
L: ammo Shotgun 12 late
1: zone dialogue hello, tutorial reload

spawn Lab:
#########
#.....c.>
#.......#
#......b#
#########

dialogue hello:
speaker: Dr. Vale
The store room is locked.
Find the switch.
)";

// Changes the first match only. In kLevel the first "spawn Lab" is the switch's action, not the
// section heading further down, and the case of the missing spawn group relies on that. A `from`
// that is absent fails the test and leaves the text as it was.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Errors from reading the map and from writing the scene both reach the caller as exceptions. The
// file name is fixed and opens the positions in the messages, whatever the map's own name line
// says.
json Convert(const std::string& text) {
    return json::parse(WriteLevelScene(ParseLevelMap(text, "World1_2.txt")));
}

// Looks through the top-level objects, not their children. The result refers into `scene`, so the
// scene has to be kept in a variable for as long as the result is used.
const json& Named(const json& scene, const std::string& name) {
    for (const json& object : scene["objects"])
        if (object.value("name", "") == name) return object;
    static const json none;
    ADD_FAILURE() << "no object " << name;
    return none;
}

TEST(MapConverter, PlacesPickupsSwitchesGatesZonesAndGroups) {
    const json scene = Convert(kLevel);

    EXPECT_EQ(Named(scene, "AmmoBox 1")["template"], "AmmoBox");
    // x counts columns from 0 at the left and y counts rows from 0 at the bottom: the 'a' has four
    // characters before it and three rows below it, which gives (4, 3).
    EXPECT_EQ(Named(scene, "AmmoBox 1")["position"], json::array({4, 3}));
    EXPECT_EQ(Named(scene, "Medkit 1")["template"], "Medkit");
    EXPECT_EQ(Named(scene, "Checkpoint 1")["template"], "Checkpoint");
    EXPECT_EQ(Named(scene, "UpgradeBench 1")["template"], "UpgradeBench");
    // This box comes from the legend letter L: "Shotgun 12" gives its type and amount, and "late"
    // becomes spawnAfterLevel.
    const json late = Named(scene, "AmmoBox 2")["components"][0];
    EXPECT_EQ(late, json::parse(R"({"type": "AmmoBox", "ammoType": "Shotgun", "amount": 12,
                                    "predefinedBox": true, "spawnAfterLevel": true})"));

    const json uses = Named(scene, "Switch 1")["components"][0];
    EXPECT_EQ(uses["type"], "Interactable");
    EXPECT_EQ(uses["mobileInteractionButton"], "Player/HUD/Interact Button");
    // The sound comes first, then the actions in the order of the legend, "open G, spawn Lab".
    // Opening a gate means switching its object off.
    EXPECT_EQ(uses["InteractionTriggeredInteractionEvent"], json::parse(R"([
        {"target": "Switch 1", "component": "AudioSource", "operation": "Play"},
        {"target": "Gate G", "component": "SceneObject", "operation": "SetActive",
         "argument": false},
        {"target": "Spawn Lab", "component": "EnableEnemies", "operation": "SpawnEnemies"}])"));

    const json gate = Named(scene, "Gate G");
    EXPECT_EQ(gate["layer"], "Doors");
    EXPECT_EQ(gate["components"][0]["size"], json::array({1, 1}));

    const json zone = Named(scene, "Zone 1");
    // The two cells of the zone are columns 2 and 3, so the centre is 2.5 and the width 2. The
    // overlay is laid over the map from its top row, so its fourth row matches the map's fourth
    // row, where y is 1.
    EXPECT_EQ(zone["position"], json::array({2.5, 1.0}));
    EXPECT_EQ(zone["components"][0]["size"], json::array({2, 1}));
    EXPECT_EQ(zone["components"][0]["isTrigger"], true);
    EXPECT_EQ(zone["components"][1]["useForTutorial"], true);
    // Both actions of the legend line sit in one event, in the order written.
    EXPECT_EQ(zone["components"][1]["interactionEvent"][0]["operation"], "TriggerDialogue");
    EXPECT_EQ(zone["components"][1]["interactionEvent"][1]["operation"], "ShowReloadTutorial");

    const json group = Named(scene, "Spawn Lab");
    EXPECT_EQ(group["components"][0]["Enemies"], "Spawn Lab/Enemies");
    // The enemies hang under a child that starts inactive. There are two of them, for the letters
    // c and b in the group's own map.
    EXPECT_EQ(group["children"][0]["active"], false);
    EXPECT_EQ(group["children"][0]["children"].size(), 2u);

    // The speaker line gives npcName, and each line after it becomes one sentence.
    EXPECT_EQ(Named(scene, "Dialogue hello")["components"][0]["dialogue"],
              json::parse(R"({"npcName": "Dr. Vale",
                              "sentences": ["The store room is locked.", "Find the switch."]})"));
}

// Finds an object by the template it copies, for pieces such as the player that the tests look up
// without a name. As with Named, the result refers into `scene`.
const json& FromTemplate(const json& scene, const std::string& name) {
    for (const json& object : scene["objects"])
        if (object.value("template", "") == name) return object;
    static const json none;
    ADD_FAILURE() << "no copy of " << name;
    return none;
}

// Returns null when no listener has the operation, so a test can check for absence as well. The
// pointer leads into `event`, which must outlive it.
const json* ListenerTo(const json& event, const std::string& operation) {
    for (const json& listener : event)
        if (listener.value("operation", "") == operation) return &listener;
    return nullptr;
}

TEST(MapConverter, AnOpeningCutsceneAsksTheTutorialQuestionWhenItEnds) {
    const json plain = Convert(kLevel);
    const json& loaded = FromTemplate(plain, "Player")["components"][0]["finishedLoadingEvent"];
    EXPECT_TRUE(ListenerTo(loaded, "AskAboutTutorial")) << "without one it asks once loaded";
    // The result is not needed: the call itself fails the test when there is no copy.
    FromTemplate(plain, "DialogueBox");  // every level has the dialogue box

    // One settings line becomes three, which moves every later line down by two. That does no harm
    // here, as this test checks no line numbers.
    const json scene = Convert(Replace(
        kLevel, "spawnEnemies: true", "cutscene: Intro\nvideo: Intro, Outro\nwin: cutscene Outro"));
    // The question moves from the end of loading to the end of the opening cutscene, so it must be
    // gone here and present in CutSceneOver below.
    EXPECT_FALSE(ListenerTo(FromTemplate(scene, "Player")["components"][0]["finishedLoadingEvent"],
                            "AskAboutTutorial"));
    const json intro = Named(scene, "Cutscene Intro")["components"];
    EXPECT_EQ(intro[0], json::parse(R"({"type": "TimelinePlayer", "timeline": "Intro"})"));
    EXPECT_EQ(intro[1]["PlayOnStart"], true);
    EXPECT_TRUE(ListenerTo(intro[1]["CutSceneOver"], "AskAboutTutorial"));
    // The closing cutscene must not start with the level; it is started by levelOverEvent, checked
    // next.
    EXPECT_FALSE(Named(scene, "Cutscene Outro")["components"][1].contains("PlayOnStart"));
    const json* win = ListenerTo(
        FromTemplate(scene, "LevelController")["components"][0]["levelOverEvent"], "PlayCutScene");
    // Stops the test before the pointer is followed.
    ASSERT_TRUE(win);
    EXPECT_EQ((*win)["target"], "Cutscene Outro");
    for (const char* clip : {"Intro", "Outro"}) {
        const json video = Named(scene, std::string("Video ") + clip);
        EXPECT_EQ(video["template"], "VideoScreen");
        // Each listed video gets a screen of its own that starts switched off.
        EXPECT_EQ(video["active"], false);
        EXPECT_EQ(video["components"][0]["clip"], clip);
    }
}

// One edit that breaks kLevel, and the complaint it must cause.
struct BadMap {
    const char* what;
    // Handed to Replace, so `from` has to occur in kLevel, and its first match is the one that
    // changes.
    std::string from, to;
    // A part of the message. Some cases leave out the position and check the wording alone.
    const char* error;
};

/// What gtest prints for a failing case: its description, not the struct's bytes.
void PrintTo(const BadMap& bad, std::ostream* out) {
    *out << bad.what;
}

/// The case's description as a test name: "two benches" runs as .../TwoBenches.
std::string CaseName(const testing::TestParamInfo<BadMap>& info) {
    std::string name;
    // gtest takes only letters, digits and underscores in these names and needs each to be
    // different, so descriptions must differ in more than punctuation. "zone on the player's
    // start" becomes ZoneOnThePlayersStart.
    bool wordStart = true;
    for (const char c : std::string(info.param.what)) {
        if (c == '\'') continue;  // "player's" stays one word
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            wordStart = true;
            continue;
        }
        name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        wordStart = false;
    }
    return name;
}

class MapConverterErrors : public testing::TestWithParam<BadMap> {};

TEST_P(MapConverterErrors, NameTheMapLineAndColumn) {
    const BadMap& bad = GetParam();
    const std::string text = Replace(kLevel, bad.from, bad.to);
    try {
        // The result is dropped, since only the exception counts. An exception that is not a
        // runtime_error, such as a JSON parse error, passes the handler and gtest reports it as a
        // failure.
        Convert(text);
        FAIL() << "converted: " << bad.what;
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(bad.error), std::string::npos)
            << bad.what << ": " << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Maps, MapConverterErrors,
    testing::Values(
        BadMap{"unknown letter", "#P..a.m.>", "#P..a.mq>", "World1_2.txt:6:8: unknown letter 'q'"},
        BadMap{"two benches", "#.k.u.SL#", "#.k.uuSL#",
               "World1_2.txt:8:6: a second upgrade bench (the first is at line 8, column 5)"},
        BadMap{"two player starts", "#...G...#", "#P..G...#", "World1_2.txt:7:2: a second"},
        BadMap{"zone on the player's start", "zones:\n.........\n.........\n.........\n..11",
               "zones:\n.........\n.1.......\n",
               "World1_2.txt:13:2: zone '1' covers the player's start"},
        BadMap{"zone off the floor", "..11.....", "11.......",
               "World1_2.txt:15:1: zone '1' lies off the floor"},
        BadMap{"zone not a rectangle", ".........\n..11", "..1......\n..11",
               "World1_2.txt:14:3: zone '1' is not one filled rectangle"},
        BadMap{"zone letter in the map", "#.k.u.SL#", "#.k.u.S1#",
               "World1_2.txt:8:8: zone '1' belongs in the 'zones:' overlay"},
        BadMap{"unknown legend kind", "G: gate", "G: portcullis",
               "World1_2.txt:18: legend 'G': unknown kind 'portcullis'"},
        BadMap{"built-in letter redefined", "L: ammo", "a: ammo",
               "World1_2.txt:20: legend 'a': a map's own letters are A to Z"},
        BadMap{"bad ammo type", "L: ammo Shotgun", "L: ammo Laser",
               "legend 'L': ammo is Pistol, Shotgun or Rifle, not 'Laser'"},
        BadMap{"action on a missing spawn group", "spawn Lab", "spawn Hall",
               "World1_2.txt:19: no 'spawn Hall:' section"},
        BadMap{"spawn group never spawned", "S: switch open G, spawn Lab", "S: switch open G",
               "World1_2.txt:23: spawn group Lab is never spawned"},
        BadMap{"gate never opened", "S: switch open G,", "S: switch",
               "World1_2.txt:7:5: gate 'G' is never opened"},
        BadMap{"unknown action", "tutorial reload", "tutorial dance",
               "tutorial is reload, switch, shooting, bench or enemy, not 'dance'"},
        BadMap{"dialogue without a speaker", "speaker: Dr. Vale\n", "",
               "World1_2.txt:30: dialogue hello has no 'speaker:'"},
        BadMap{"enemy of a group off the floor", "#......b#", "#......#b",
               "World1_2.txt:27:9: Enemies places a Brute off the floor"},
        BadMap{"no player start", "#P..a.m.>", "#...a.m.>", "the map has no player start 'P'"},
        BadMap{"win that is no cutscene", "spawnEnemies: true", "win: fireworks",
               "World1_2.txt: 'win' takes 'cutscene NAME', not 'fireworks'"}),
    CaseName);

TEST(MapConverter, RefusesLatePickupsOnTheFirstLevel) {
    // Only the name line changes, so the level number must come from there; the file name in the
    // message still says World1_2.
    const std::string text = Replace(kLevel, "name: World1_2", "name: World1_1");
    try {
        Convert(text);
        FAIL() << "a late pickup on level 1 was accepted";
    } catch (const std::runtime_error& e) {
        // The position is that of the letter L in the map, not of the legend line that says
        // "late".
        EXPECT_NE(std::string(e.what()).find("World1_2.txt:8:8: a late pickup on level 1"),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace sb::mapconv
