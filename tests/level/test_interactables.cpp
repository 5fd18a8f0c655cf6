// Interactables used with a key or the on-screen button, one-shot trigger zones, and spawn
// groups that the level counts.
#include <gtest/gtest.h>

#include <string>

#include "level/enable_enemies.h"
#include "level/interactable.h"
#include "level/interaction_point.h"
#include "level_fixture.h"
#include "platform/input/input_system.h"
#include "platform/render/outline_glow.h"
#include "platform/scene/type_builder.h"

namespace sb::testing {
namespace {

/// Counts the calls that scene events make to it.
class UseCounter : public Component {
  public:
    // Tests read this count instead of a return value, because the switches and zones reach Use
    // through scene events.
    int uses = 0;
    void Use() { ++uses; }
};

}  // namespace

// The JSON below names this component and its operation by string, so both names must match the
// "type", "component" and "operation" values there.
SB_REGISTER_COMPONENT(UseCounter) {
    type.Operation("Use", &UseCounter::Use);
}

namespace {

const char* kCounter = R"({"name": "Counter", "components": [{"type": "UseCounter"}]})";
const char* kButton = R"({"name": "Interact Button", "components": [{"type": "Button"}]})";

/// A switch at (x, 0) whose use counts on `counter`; every switch shares the one button.
std::string Switch(bool duringLevel, const std::string& name = "Switch", int x = 4,
                   const std::string& counter = "Counter") {
    // The switch's own name doubles as its outlineGlow reference, so each switch lights itself,
    // while the button object is the same for all. The 2 by 2 trigger reaches one unit each way: a
    // switch at x 4 covers 3 to 5, one at x 6 covers 5 to 7.
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) +
           R"(, 0], "components": [
        {"type": "SpriteRenderer", "sprite": "switch"}, {"type": "OutlineGlow", "outlineWidth": 3},
        {"type": "BoxCollider2D", "size": [2, 2], "isTrigger": true},
        {"type": "Interactable", "outlineGlow": ")" +
           name + R"(", "mobileInteractionButton": "Interact Button",
         "interactableDuringLevel": )" +
           std::string(duringLevel ? "true" : "false") + R"(,
         "InteractionTriggeredInteractionEvent": [
           {"target": ")" +
           counter + R"(", "component": "UseCounter", "operation": "Use"}]}]})";
}

// A 2 by 2 trigger zone around (-4, 0) that adds one to Counter when it fires. With `tutorial`
// set, firing also depends on the ShowTutorial preference.
std::string Zone(bool tutorial) {
    return R"({"name": "Zone", "position": [-4, 0], "components": [
        {"type": "BoxCollider2D", "size": [2, 2], "isTrigger": true},
        {"type": "InteractionPoint", "useForTutorial": )" +
           std::string(tutorial ? "true" : "false") + R"(, "interactionEvent": [
           {"target": "Counter", "component": "UseCounter", "operation": "Use"}]}]})";
}

class InteractableTest : public LevelTest {
  protected:
    // Adds the counter and the button that switches and zones refer to by name, then starts the
    // level and runs one frame. An event with another target, such as Counter B, needs that object
    // passed in by the test.
    void Play(std::vector<std::string> objects, LevelLayout layout = {}) {
        objects.push_back(kCounter);
        objects.push_back(kButton);
        layout.extraObjects.assign(objects.begin(), objects.end());
        WriteLevel("World1_4", layout);
        StartGame();
        Enter("World1_4");
        Level().PlayerReady();
        Step();
    }
    int Uses(const std::string& counter = "Counter") {
        return Object(counter).GetComponent<UseCounter>()->uses;
    }
    void PressButton() {
        GetEngine().Service<InputSystem>().PressButton(Object("Interact Button"));
        Step();
    }
    // The release gets a frame of its own, so a second call is a new press and not a key still
    // held down.
    void PressKey(Key key) {
        GetEngine().Service<InputSystem>().KeyDown(key);
        Step();
        GetEngine().Service<InputSystem>().KeyUp(key);
        Step();
    }
    bool ButtonShown() { return Object("Interact Button").ActiveInHierarchy(); }
    // Gives 3, the width in the switch's JSON, while the switch glows, and 0 while it does not.
    int Glow(const std::string& name = "Switch") {
        return Object(name).GetComponent<OutlineGlow>()->outlineWidth;
    }
};

TEST_F(InteractableTest, TheKeyAndTheButtonUseItOnlyWhileThePlayerIsInReach) {
    Play({Switch(true)});
    EXPECT_FALSE(ButtonShown());
    EXPECT_EQ(Glow(), 0);
    PressKey(Key::F);
    EXPECT_EQ(Uses(), 0);  // out of reach

    Place("Player", 4, 0);
    EXPECT_TRUE(ButtonShown());
    EXPECT_EQ(Glow(), 3);
    PressKey(Key::F);
    PressKey(Key::F);
    // E is not the interaction key: the two presses of F account for the whole count of 2.
    PressKey(Key::E);
    EXPECT_EQ(Uses(), 2);
    PressButton();
    EXPECT_EQ(Uses(), 3);

    Place("Player", 0, -6);
    EXPECT_FALSE(ButtonShown());
    EXPECT_EQ(Glow(), 0);
    PressKey(Key::F);
    EXPECT_EQ(Uses(), 3);
}

TEST_F(InteractableTest, TwoInReachShareTheButtonAndOnlyTheNearestAnswers) {
    Play({Switch(true), Switch(true, "Switch B", 6, "Counter B"),
          R"({"name": "Counter B", "components": [{"type": "UseCounter"}]})"});
    // The distances are 0.8 to the switch at 4 and 1.2 to the one at 6; at 5.2 they swap.
    Place("Player", 4.8f, 0);  // in both triggers, nearer the first
    ASSERT_TRUE(ButtonShown());
    PressButton();
    PressKey(Key::F);
    // One use from the button and one from the key. Had both switches answered, Counter B would
    // have moved too.
    EXPECT_EQ(Uses(), 2);
    EXPECT_EQ(Uses("Counter B"), 0);

    Place("Player", 5.2f, 0);  // nearer the second
    PressButton();
    EXPECT_EQ(Uses(), 2);
    EXPECT_EQ(Uses("Counter B"), 1);

    // Out of the first one's reach: the button stays for the second, which alone glows.
    Place("Player", 6.5f, 0);
    EXPECT_TRUE(ButtonShown());
    EXPECT_EQ(Glow(), 0);
    EXPECT_EQ(Glow("Switch B"), 3);
    PressKey(Key::F);
    EXPECT_EQ(Uses("Counter B"), 2);

    Place("Player", 0, -6);
    EXPECT_FALSE(ButtonShown());
}

TEST_F(InteractableTest, OneUsableOnlyAfterTheWinWantsThePlayerToComeBackInto) {
    Play({Switch(false)});
    Place("Player", 4, 0);
    EXPECT_FALSE(ButtonShown());
    // The win handler is called directly, so the player stays inside the trigger while the switch
    // becomes usable.
    Object("Switch").GetComponent<Interactable>()->LevelCompleteHandler();
    PressKey(Key::F);
    EXPECT_EQ(Uses(), 0);  // standing there when it became usable counts for nothing
    EXPECT_FALSE(ButtonShown());

    Place("Player", 0, -6);
    Place("Player", 4, 0);
    EXPECT_TRUE(ButtonShown());
    PressKey(Key::F);
    EXPECT_EQ(Uses(), 1);
}

TEST_F(InteractableTest, AZoneFiresOnceOnTheFirstEntryWhileTheFightRuns) {
    Play({Zone(false)});
    // An entry while levelStarted is false neither fires the zone nor uses it up, which is why the
    // later entry still counts.
    Level().levelStarted = false;  // a cutscene, say
    Place("Player", -4, 0);
    EXPECT_EQ(Uses(), 0);
    Place("Player", 0, -6);
    Level().levelStarted = true;
    Place("Player", -4, 0);
    EXPECT_EQ(Uses(), 1);
    Place("Player", 0, -6);
    Place("Player", -4, 0);
    EXPECT_EQ(Uses(), 1);
    EXPECT_TRUE(Object("Zone").GetComponent<InteractionPoint>()->used);
}

TEST_F(InteractableTest, ATutorialZoneWaitsUntilThePlayerAskedForThePrompts) {
    Play({Zone(true)});
    Place("Player", -4, 0);
    EXPECT_EQ(Uses(), 0);
    Place("Player", 0, -6);
    // The preference is set long after the level loaded and still works on the next entry, so the
    // zone cannot settle the question at load. The first entry did not use it up.
    Prefs().SetInt("ShowTutorial", 1);
    Place("Player", -4, 0);
    EXPECT_EQ(Uses(), 1);
}

TEST_F(InteractableTest, ASpawnGroupJoinsTheCountOnceWithOnlyItsEnemies) {
    LevelLayout layout;
    layout.groupSizes = {1, 1, 1, 1};
    // Group holds four children tagged Enemy and an untagged Marker, so spawning must take the
    // count from 1 to 5, not to 6.
    Play({R"({"name": "Spawner", "components": [{"type": "EnableEnemies", "Enemies": "Group"}]})",
          R"({"name": "Group", "active": false, "children": [
              {"name": "A", "tag": "Enemy"}, {"name": "B", "tag": "Enemy"},
              {"name": "C", "tag": "Enemy"}, {"name": "Marker"}, {"name": "D", "tag": "Enemy"}]})"},
         layout);
    EXPECT_EQ(CountText(), "1");
    auto& spawner = *Object("Spawner").GetComponent<EnableEnemies>();
    spawner.SpawnEnemies();
    EXPECT_TRUE(Object("Group").ActiveInHierarchy());
    EXPECT_EQ(CountText(), "5");
    // The level's list accepts duplicates, so the spawner itself has to remember that it has run;
    // otherwise the text would read 9 here.
    spawner.SpawnEnemies();
    EXPECT_EQ(CountText(), "5");
    KillAll();
    EXPECT_EQ(CountText(), "0");  // the level can be won
}

}  // namespace
}  // namespace sb::testing
