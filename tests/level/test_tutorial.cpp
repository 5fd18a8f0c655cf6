/*
 * Runs the tutorial prompts against a small set of stand-alone controls. A prompt recolours the
 * controls, shows a line of text and clears levelStarted; a click on the highlighted button, a
 * joystick push or ResetAllButtons then puts everything back. Joystick waits advance with the
 * frames, so tests set an input and step past the pause before they look. ExpectAllNormal is the
 * shared baseline, checked both before and after prompts. The last test loads World1_6 from the
 * game's assets and checks that the tutorial's reset does not restart a level already won.
 */
#include <gtest/gtest.h>

#include <string>

#include "level/enable_enemies.h"
#include "level/level_controller.h"
#include "level/tutorial.h"
#include "level_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "platform/ui/text.h"
#include "player/player_controller.h"
#include "support/test_engine.h"

namespace sb::testing {
namespace {

// The controls as the player's HUD has them: the overlay, two buttons, two joysticks with their
// knobs, the ammunition text and the prompt line.
constexpr const char* kControls = R"({"name": "Controls", "children": [
    {"name": "Fade", "components": [{"type": "Image", "color": [0, 0, 0, 0.6], "enabled": false}]},
    {"name": "Reload", "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "Switch", "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "Move", "components": [{"type": "Image"}, {"type": "Joystick"}],
     "children": [{"name": "Knob", "components": [{"type": "Image"}]}]},
    {"name": "Aim", "components": [{"type": "Image"}, {"type": "Joystick"}],
     "children": [{"name": "Knob", "components": [{"type": "Image"}]}]},
    {"name": "Ammo", "components": [{"type": "Text"}]},
    {"name": "Prompt", "active": false, "components": [{"type": "Text"}]}]})";

// The values are scene paths into the controls above, so an object renamed or moved there must be
// changed here too.
const Json kTutorial = {{"type", "Tutorial"},
                        {"fadeBackground", "Controls/Fade"},
                        {"reload", "Controls/Reload"},
                        {"switchWeapons", "Controls/Switch"},
                        {"movementJoy", "Controls/Move"},
                        {"shootJoy", "Controls/Aim"},
                        {"reloadText", "Controls/Ammo"},
                        {"tutorialText", "Controls/Prompt"}};

class TutorialTest : public LevelTest {
  protected:
    // Puts the tutorial on the level controller's own object and stops after Enter. A test that
    // needs the level started calls PlayerReady itself.
    void Open(const std::string& scene = "World1_1") {
        LevelLayout layout;
        layout.levelControllerComponents = {kTutorial};
        layout.extraObjects = {kControls};
        WriteLevel(scene, layout);
        StartGame();
        Enter(scene);
    }
    Tutorial& Guide() { return *Object("LevelController").GetComponent<Tutorial>(); }
    PlayerController& Player() { return *Object("Player").GetComponent<PlayerController>(); }
    // Asks for the common Graphic base, so images and the ammunition text can be read through one
    // helper.
    Color ColorOf(const std::string& control) {
        return Object("Controls/" + control).GetComponent<Graphic>()->color;
    }
    Button& ButtonOf(const std::string& control) {
        return *Object("Controls/" + control).GetComponent<Button>();
    }
    Joystick& Stick(const std::string& control) {
        return *Object("Controls/" + control).GetComponent<Joystick>();
    }
    bool Prompting() { return Object("Controls/Prompt").ActiveSelf(); }
    std::string Line() { return Object("Controls/Prompt").GetComponent<Text>()->text; }
    // The overlay is switched through its Image while its object stays active, whereas the prompt
    // line is switched as a whole object. Hence the two different queries.
    bool FadeShown() { return Object("Controls/Fade").GetComponent<Image>()->IsEnabled(); }
    /// The controls as a level starts and after every prompt.
    void ExpectAllNormal() {
        for (const char* control :
             {"Reload", "Switch", "Move", "Move/Knob", "Aim", "Aim/Knob", "Ammo"})
            EXPECT_EQ(ColorOf(control), Color::White()) << control;
        EXPECT_TRUE(ButtonOf("Reload").interactable);
        EXPECT_TRUE(ButtonOf("Switch").interactable);
        EXPECT_FALSE(Prompting());
        EXPECT_FALSE(FadeShown());
        EXPECT_TRUE(Level().levelStarted);
        EXPECT_FALSE(Player().playerLocked);
    }
};

constexpr Color kGold = Tutorial::kHighlight;

// Replaces the alpha alone, so a gold or custom colour would keep its red, green and blue.
Color Dimmed(Color c) {
    return {c.r, c.g, c.b, Tutorial::kDimmedAlpha};
}

TEST_F(TutorialTest, EachPromptLightsItsControlDimsTheRestAndFreezesTheFight) {
    Open();
    ExpectAllNormal();
    const Color white = Color::White();
    // What one prompt should leave behind. The ammunition text has no field because it is dimmed
    // in all the cases, and a knob is checked against its joystick's colour.
    struct Case {
        void (Tutorial::*show)();
        // False for the two button prompts, which end with a click and leave the player free; true
        // for the prompts that hold the player still.
        bool locks;
        Color reload;
        bool reloadUsable;
        Color switchButton;
        bool switchUsable;
        Color move;
        Color aim;
        const char* line;
    };
    const Case cases[] = {
        {&Tutorial::HighlightReloadButton, false, kGold, true, Dimmed(white), false, Dimmed(white),
         Dimmed(white), "Click the highlighted button to reload your weapon."},
        {&Tutorial::HighlightSwitchButton, false, Dimmed(white), false, kGold, true, Dimmed(white),
         Dimmed(white), "Click the highlighted button to switch your weapon."},
        {&Tutorial::HighlightMovementJoystick, true, Dimmed(white), false, Dimmed(white), false,
         kGold, Dimmed(white), "Use the highlighted joystick to move your character around."},
        {&Tutorial::HighlightShootingJoystick, true, Dimmed(white), false, Dimmed(white), false,
         Dimmed(white), kGold,
         "Use the highlighted joystick to shoot/attack in the direction that the joystick is "
         "pointing."},
        {&Tutorial::HighlightUpgradeBench, true, Dimmed(white), false, Dimmed(white), false, white,
         Dimmed(white),
         "Right above you is an upgrade bench. You will see these randomly throughout the lab. "
         "Once you clear the room you will be able to interact with it. To interact get close to "
         "the bench and click the button that pops up. This also serves as a checkpoint if you "
         "die you will respawn here."},
        {&Tutorial::HighlightEnemyJoystick, true, Dimmed(white), false, Dimmed(white), false,
         Dimmed(white), Dimmed(white),
         "Looks like the virus has mutated and is eating everything. Try switching to your knife "
         "and taking them out before it eats you."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        (Guide().*c.show)();
        EXPECT_FALSE(Level().levelStarted);
        EXPECT_EQ(Player().playerLocked, c.locks);
        EXPECT_TRUE(FadeShown());
        EXPECT_EQ(ColorOf("Reload"), c.reload);
        EXPECT_EQ(ButtonOf("Reload").interactable, c.reloadUsable);
        EXPECT_EQ(ColorOf("Switch"), c.switchButton);
        EXPECT_EQ(ButtonOf("Switch").interactable, c.switchUsable);
        EXPECT_EQ(ColorOf("Move"), c.move);
        EXPECT_EQ(ColorOf("Move/Knob"), c.move);
        EXPECT_EQ(ColorOf("Aim"), c.aim);
        EXPECT_EQ(ColorOf("Aim/Knob"), c.aim);
        EXPECT_EQ(ColorOf("Ammo"), Dimmed(white));
        EXPECT_TRUE(Prompting());
        EXPECT_EQ(Line(), c.line);
        // Resetting after each case gives the next prompt white controls to start from, and checks
        // that this prompt can be undone completely.
        Guide().ResetAllButtons();
        ExpectAllNormal();
    }
}

TEST_F(TutorialTest, ADimmedControlKeepsItsOwnColour) {
    Open();
    // The reset comes before the custom colours are set, because a reset paints the controls white
    // and would wipe them out.
    Guide().ResetAllButtons();
    Object("Controls/Move").GetComponent<Graphic>()->color = {0.3f, 0.4f, 0.5f, 1};
    Object("Controls/Reload").GetComponent<Graphic>()->color = {0.5f, 0.6f, 0.7f, 0.9f};
    Guide().HighlightUpgradeBench();
    // The upgrade bench prompt leaves the movement joystick untouched, while the reload button
    // keeps its red, green and blue and has only its alpha of 0.9 replaced.
    EXPECT_EQ(ColorOf("Move"), (Color{0.3f, 0.4f, 0.5f, 1}));
    EXPECT_EQ(ColorOf("Reload"), (Color{0.5f, 0.6f, 0.7f, Tutorial::kDimmedAlpha}));
}

TEST_F(TutorialTest, TheHighlightedButtonsClickEndsThePromptOnce) {
    Open();
    for (const char* control : {"Reload", "Switch"}) {
        SCOPED_TRACE(control);
        Button& button = ButtonOf(control);
        int clicks = 0;
        // Stands for the button's own job, which must still run when the prompt listens to the
        // same click.
        button.onClick.AddListener([&] { ++clicks; });
        // Counted with the test's listener already in place, so the same number afterwards means
        // that the prompt removed its own listener and left this one.
        const size_t listeners = button.onClick.ListenerCount();
        std::string(control) == "Reload" ? Guide().HighlightReloadButton()
                                         : Guide().HighlightSwitchButton();
        EXPECT_FALSE(Player().playerLocked) << "the player may still move and shoot";
        button.Press();
        EXPECT_EQ(clicks, 1) << "the button does its own work too";
        ExpectAllNormal();
        EXPECT_EQ(button.onClick.ListenerCount(), listeners) << "its listener is gone";
        // The listener refers to `clicks`, which ends with this pass of the loop, so it must not
        // stay on the button.
        button.onClick.RemoveAllListeners();
    }
}

TEST_F(TutorialTest, TheMovementWaitLooksAtTheJoystickOnlyAfterTwoSeconds) {
    Open();
    Guide().HighlightMovementJoystick();
    Stick("Move").SetInput({1, 0});
    Step(30);  // half a second: pushed then let go before the wait looks
    Stick("Move").SetInput({0, 0});
    // Together with the 30 frames before it this makes 3 s, well past the pause. The prompt is
    // still up because the early push was never seen.
    Step(150);
    EXPECT_TRUE(Prompting());
    // A push straight down has no sideways part, so the wait has to look at both axes.
    Stick("Move").SetInput({0, -1});
    Step();
    ExpectAllNormal();
}

TEST_F(TutorialTest, TheShootingPromptEndsAtOnceWhenTheJoystickIsAlreadyPushed) {
    Open();
    Stick("Aim").SetInput({0, 1});
    // No frame runs between this call and the check, so the joystick is already looked at inside
    // the call; the movement prompt would first sit out its pause.
    Guide().HighlightShootingJoystick();
    ExpectAllNormal();
}

TEST_F(TutorialTest, TheEnemyPromptEndsOnEitherJoystickAfterItsPause) {
    Open();
    for (const char* stick : {"Aim", "Move"}) {
        SCOPED_TRACE(stick);
        Guide().HighlightEnemyJoystick();
        Stick(stick).SetInput({1, 0});
        // After 60 frames, one second, the pushed joystick has no effect yet. The next 65 bring
        // the total to 125, just past the 120 frames of a two-second pause.
        Step(60);
        EXPECT_TRUE(Prompting());
        Step(65);
        ExpectAllNormal();
        // Let go here, or the second pass would find the aiming joystick still pushed and could
        // not show that the movement joystick ends the prompt.
        Stick(stick).SetInput({0, 0});
    }
}

TEST_F(TutorialTest, TheQuestionFreezesTheFightAndEitherAnswerHandsItBack) {
    Open();
    // Starts the level first, so the question interrupts a running fight and the answer has one to
    // hand back.
    Level().PlayerReady();
    Level().AskAboutTutorial();
    EXPECT_FALSE(Level().levelStarted);
    EXPECT_TRUE(Player().playerLocked);
    Object("HUD/Alert/Cancel").GetComponent<Button>()->Press();
    EXPECT_TRUE(Level().levelStarted);
    EXPECT_FALSE(Player().playerLocked);
    EXPECT_FALSE(Prompting());

    Level().AskAboutTutorial();
    EXPECT_FALSE(Level().levelStarted);
    Object("HUD/Alert/Continue").GetComponent<Button>()->Press();
    // Continue leads straight into the movement prompt, so this answer returns the fight only once
    // that prompt has ended.
    EXPECT_EQ(Line(), "Use the highlighted joystick to move your character around.");
    EXPECT_FALSE(Level().levelStarted) << "the movement prompt holds the fight in its turn";
    // One frame more than the prompt's two seconds at 60 frames a second, so the push that follows
    // is noticed in the next frame.
    Step(121);
    Stick("Move").SetInput({1, 0});
    Step();
    ExpectAllNormal();
}

// A level played again after it was cleared has no enemies and is won as it starts, before the
// tutorial's first frame resets the controls: that reset must not hand back a fight, or the
// hall's zone would bring its ambush in after the win.
TEST(TutorialOnAWonLevel, TheResetHandsBackNoFightAndTheZonesStayQuiet) {
    TempFolder folder;
    // Progress 7 is above level 6, so the level counts as completed before. The file is written
    // before the engine is created on this folder, so the level sees it from its first frame.
    folder.Write("prefs.json", R"({"World1": {"type": "int", "value": 7}})");
    Engine engine(GameAssetsConfig(folder.Path()));
    ASSERT_TRUE(engine.LoadScene("World1_6"));
    // Ten frames let the level start and win by itself and let the tutorial do its first reset,
    // without the test calling PlayerReady.
    for (int i = 0; i < 10; ++i) engine.Frame(1.0f / 60.0f);
    const auto* level = engine.FindObjectOfType<LevelController>();
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->IsOver());
    EXPECT_FALSE(level->levelStarted);
    SceneObject* player = engine.FindWithTag("Player");
    SceneObject* zone = engine.Find("Zone 1");
    ASSERT_TRUE(player && zone);
    // Placed on the zone's own position, the player is inside its trigger. The half second that
    // follows gives the zone time to fire if levelStarted had been handed back.
    player->GetTransform().SetPosition(zone->GetTransform().Position());
    for (int i = 0; i < 30; ++i) engine.Frame(1.0f / 60.0f);
    // Checks the spawner's own flag as well as the scene, so an ambush would be noticed even if
    // its enemies were not found by tag.
    EXPECT_FALSE(engine.FindObjectOfType<EnableEnemies>()->HasSpawned());
    EXPECT_TRUE(engine.FindObjectsWithTag("Enemy").empty());
}

}  // namespace
}  // namespace sb::testing
