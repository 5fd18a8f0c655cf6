#include "level_fixture.h"

#include "platform/ui/text.h"

namespace sb::testing {
namespace {

constexpr const char* kGroupNames[] = {"Easy", "Medium", "Hard", "Veryhard"};

std::string Enemies(const std::string& prefix, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (!out.empty()) out += ",";
        out += R"({"name": ")" + prefix + std::to_string(i) + R"(", "tag": "Enemy"})";
    }
    return out;
}

}  // namespace

// Order matters as in a real level: the player before the level controller (found at its
// creation), the controller before the groups (made inactive before they wake) and before
// the doorways (which listen to it at their creation).
std::string LevelTest::LevelSceneJson(const LevelSpec& spec) {
    std::string groups;
    for (int g = 0; g < 4; ++g) {
        groups += R"(, {"name": ")" + std::string(kGroupNames[g]) + R"(", "children": [)" +
                  Enemies(kGroupNames[g], spec.groupSizes[g]) + "]}";
    }
    std::string loose = Enemies("Loose", spec.looseEnemies);
    if (!loose.empty()) loose = ", " + loose;
    std::string extra;
    for (const std::string& object : spec.extraObjects) extra += ", " + object;

    return R"({
  "templates": {
    "Message": {"name": "Message", "components": [{"type": "Text"}]}
  },
  "objects": [
    {"name": "Player", "tag": "Player"},
    {"name": "LevelController", "tag": "LevelController", "components": [
      {"type": "Animator"},
      {"type": "LevelController",
       "alertBox": "HUD/Alert", "LevelLoader": "Loader", "remainingEnemyText": "HUD/Count",
       "levelFailedScreen": "Failed", "levelCompleteScreen": "Complete", "otherUI": "HUD",
       "messageTemplate": "Message", "messagegrid": "HUD/Messages",
       "enemiesEasy": "Easy", "enemiesMedium": "Medium", "enemiesHard": "Hard",
       "enemiesVeryhard": "Veryhard", "levelcompleteAnimator": "LevelController",
       "alwaysSpawn": )" +
           std::string(spec.alwaysSpawn ? "true" : "false") + R"(}]}
    )" + groups +
           loose +
           R"(,
    {"name": "HUD", "children": [
      {"name": "Count", "components": [{"type": "Text"}]},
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
       "transitionTime": 1.0}]}
    )" + extra +
           R"(
  ]
})";
}

}  // namespace sb::testing
