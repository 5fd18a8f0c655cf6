#include "level_fixture.h"

#include "platform/ui/text.h"

namespace sb::testing {
namespace {

constexpr const char* kGroupNames[] = {"Easy", "Medium", "Hard", "Veryhard"};

std::string Enemies(const std::string& prefix, int count, const std::string& components) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (!out.empty()) out += ",";
        out += R"({"name": ")" + prefix + std::to_string(i) +
               R"(", "tag": "Enemy", "components": )" + components + "}";
    }
    return out;
}

}  // namespace

// Order matters as in a real level: the player before the level controller (found at its
// creation), the controller before the groups (made inactive before they wake) and before
// the doorways (which listen to it at their creation).
std::string LevelTest::LevelSceneJson(const LevelLayout& layout) {
    std::string groups;
    for (int g = 0; g < 4; ++g) {
        groups += R"(, {"name": ")" + std::string(kGroupNames[g]) + R"(", "children": [)" +
                  Enemies(kGroupNames[g], layout.groupSizes[g], layout.enemyComponents) + "]}";
    }
    std::string wiredGroups;
    const char* groupFields[] = {"enemiesEasy", "enemiesMedium", "enemiesHard", "enemiesVeryhard"};
    for (int g = 0; g < 4; ++g) {
        if (layout.groupsWired[g])
            wiredGroups += "\"" + std::string(groupFields[g]) + "\": \"" + kGroupNames[g] + "\", ";
    }
    std::string loose = Enemies("Loose", layout.looseEnemies, layout.enemyComponents);
    if (!loose.empty()) loose = ", " + loose;
    std::string extra;
    for (const std::string& object : layout.extraObjects) extra += ", " + object;
    std::string loadout;
    std::string firearms;
    if (layout.withLoadout) {
        loadout = R"(, {"type": "PlayerGunController", "playerController": "Player",
            "allFirearms": ["Player/Pistol", "Player/Rifle", "Player/Shotgun"]})";
        for (const char* weapon : {"Pistol", "Rifle", "Shotgun"}) {
            firearms += R"(, {"name": ")" + std::string(weapon) +
                        R"(", "components": [{"type": "Firearm", "weaponType": ")" + weapon +
                        R"("}]})";
        }
    }

    return R"({
  "templates": {
    "Message": {"name": "Message", "components": [{"type": "Text"}]}
  },
  "objects": [
    {"name": "Player", "tag": "Player", "position": [0, -6], "components": [
      {"type": "Rigidbody2D", "fixedRotation": true},
      {"type": "PlayerController", "rb": "Player", "Healthbar": "HUD/Health"})" +
           loadout + R"(],
     "children": [{"name": "Body", "components": [{"type": "BoxCollider2D", "size": [0.8, 0.8]}]})" +
           firearms + R"(]},
    {"name": "LevelController", "tag": "LevelController", "components": [
      {"type": "Animator"},
      {"type": "LevelController",
       "alertBox": "HUD/Alert", "LevelLoader": "Loader", "remainingEnemyText": "HUD/Count",
       "levelFailedScreen": "Failed", "levelCompleteScreen": "Complete", "otherUI": "HUD",
       "messageTemplate": "Message", "messagegrid": "HUD/Messages",
       )" + wiredGroups +
           R"("levelcompleteAnimator": "LevelController",
       "spawnEnemies": )" +
           std::string(layout.spawnEnemies ? "true" : "false") + R"(, "alwaysSpawn": )" +
           std::string(layout.alwaysSpawn ? "true" : "false") + R"(})" +
           layout.levelControllerComponents + R"(]}
    )" + groups +
           loose +
           R"(,
    {"name": "HUD", "children": [
      {"name": "Count", "components": [{"type": "Text"}]},
      {"name": "Health", "components": [{"type": "Slider", "maxValue": 100, "value": 100}]},
      {"name": "Messages"},
      {"name": "Reminder"},
      {"name": "Alert", "active": false, "children": [
        {"name": "Message", "components": [{"type": "Text"}]},
        {"name": "Continue", "components": [{"type": "Button"}],
         "children": [{"name": "Label", "components": [{"type": "Text"}]}]},
        {"name": "Cancel", "components": [{"type": "Button"}],
         "children": [{"name": "Label", "components": [{"type": "Text"}]}]}]}]},
    {"name": "Failed", "active": false},
    {"name": "Complete"},
    {"name": "Loader", "components": [
      {"type": "Animator"},
      {"type": "LevelLoader", "transition": "Loader", "levelController": "LevelController",
       "gunController": )" +
           std::string(layout.withLoadout ? R"("Player")" : "null") + R"(,
       "transitionTime": 1.0}]}
    )" + extra +
           R"(
  ]
})";
}

std::string LevelTest::DoorwayJson(const std::string& name, const std::string& progression,
                                   float x) {
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + R"(, 0],
      "components": [{"type": "Doorway", "doorwayClosed": [")" +
           name + R"(/Closed", null], "doorwayOpened": [")" + name +
           R"(/Opened"], "upgradeAlertMessage": "HUD/Reminder", "progression": ")" + progression +
           R"("}],
      "children": [{"name": "Closed"}, {"name": "Opened", "components": [
        {"type": "BoxCollider2D", "isTrigger": true, "size": [1, 1]},
        {"type": "Door", "doorway": ")" +
           name + R"("}]}]})";
}

std::string LevelTest::BenchJson() {
    return R"({"name": "Bench", "tag": "UpgradeBench", "position": [0, 6],
      "components": [{"type": "UpgradeBench"}]})";
}

std::string LevelTest::CrateJson() {
    return R"({"name": "Crate", "position": [0, -9], "components": [
      {"type": "Rigidbody2D", "fixedRotation": true},
      {"type": "BoxCollider2D", "size": [0.8, 0.8]}]})";
}

}  // namespace sb::testing
