/*
 * Steps animators through frames of 0.02 s and checks the state, sprite, alpha and calls that
 * result. A trigger set on an animator stays set until a transition takes it during a step, and a
 * state that reaches its end calls its onEnd operations by name on the components of the same
 * object. Two small probe components receive these calls, and most tests share one player object
 * with a controller written as JSON. The format test only parses text and needs no engine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/type_builder.h"
#include "support/test_engine.h"

namespace sb {
namespace {

/// Stands in for the weapon loadout: its reload finishes when the animation says so, and a
/// shotgun-style reload asks for another round of the animation while shells remain.
class ReloadProbe : public Component {
  public:
    int finished = 0;
    int shellsToLoad = 0;
    // Holds the game time of each finish, so tests can check the spacing of the reloads as well as
    // their number.
    std::vector<double> finishTimes;
    void FinishReload() {
        ++finished;
        finishTimes.push_back(GetEngine().Time().time);
        // The count drops before it is tested: 3 gives two further triggers and three rounds in
        // all, while the default 0 goes to -1 and sets none. The trigger is set while the animator
        // is still handling the end of the state, which is the case the repeated reload test is
        // about.
        if (--shellsToLoad > 0) GetComponent<Animator>()->SetTrigger("reload");
    }
    void Count(int amount) { finished += amount; }
};
// The names given here are the ones a controller's onEnd list uses. Count takes its int from the
// entry's "argument".
SB_REGISTER_COMPONENT(ReloadProbe) {
    type.Operation("FinishReload", &ReloadProbe::FinishReload)
        .Operation("Count", &ReloadProbe::Count);
}

/// Wakes one object and puts another to sleep when an animation says so.
class SwapProbe : public Component {
  public:
    // Neither object is owned, and Swap uses both without a null check, so they must be set before
    // the animation ends.
    SceneObject* wake = nullptr;
    SceneObject* sleep = nullptr;
    void Swap() {
        wake->SetActive(true);
        sleep->SetActive(false);
    }
};
SB_REGISTER_COMPONENT(SwapProbe) {
    type.Operation("Swap", &SwapProbe::Swap);
}

// "reload" has no "from" and is taken in whatever state the animator is, while "rifle" and "spin"
// are taken only in Pistol. The two reload frames share the 0.5 s, 0.25 s each. The comment line
// inside the text means that loading it also relies on the parser accepting comments.
constexpr const char* kPlayerController = R"({
  // The player's look: idle per weapon, a short shot, a reload that hands over at its end.
  "defaultState": "Pistol",
  "states": [
    {"name": "Pistol", "length": 1.0, "loop": true, "frames": ["player_pistol"]},
    {"name": "Rifle", "length": 1.0, "loop": true, "frames": ["player_rifle"]},
    {"name": "Reload", "length": 0.5, "frames": ["reload_0", "reload_1"],
     "onEnd": ["FinishReload"], "next": "Pistol"},
    {"name": "Spin", "length": 0.2, "loop": true, "onEnd": [{"operation": "Count", "argument": 10}]}
  ],
  "transitions": [
    {"trigger": "reload", "to": "Reload"},
    {"from": "Pistol", "trigger": "rifle", "to": "Rifle"},
    {"from": "Pistol", "trigger": "spin", "to": "Spin"}
  ]
})";

class AnimatorTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        WriteAsset("animations/Player.json", kPlayerController);
        MakeEngine();
        std::string error;
        controller = GetEngine().Service<AnimationSystem>().LoadController("Player", error);
        ASSERT_TRUE(controller) << error;
        SceneObject& player = GetEngine().CreateObject("Player");
        sprite = &player.AddComponent<SpriteRenderer>();
        probe = &player.AddComponent<ReloadProbe>();
        animator = &player.AddComponent<Animator>();
        // Setting the controller enters its default state at once: tests see Pistol and its sprite
        // before the first step.
        animator->SetController(controller);
    }
    /// Steps physics-sized frames until `seconds` of game time have passed.
    void Run(float seconds) { Step(static_cast<int>(seconds / 0.02f + 0.5f), 0.02f); }

    AnimatorControllerHandle controller;
    SpriteRenderer* sprite = nullptr;
    ReloadProbe* probe = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, AReloadCallsItsFinishOnceWhenTheAnimationEnds) {
    EXPECT_EQ(animator->CurrentState(), "Pistol");
    EXPECT_EQ(sprite->sprite.name, "player_pistol");
    animator->SetTrigger("reload");
    Step(1, 0.02f);
    EXPECT_EQ(animator->CurrentState(), "Reload");
    EXPECT_EQ(sprite->sprite.name, "reload_0");
    EXPECT_FALSE(animator->IsTriggerSet("reload"));  // taken by the transition
    // With the step above this makes 0.32 s, past the change of frame at 0.25 s but short of the
    // end at 0.5 s.
    Run(0.3f);
    EXPECT_EQ(sprite->sprite.name, "reload_1");
    EXPECT_EQ(probe->finished, 0);
    Run(0.2f);
    EXPECT_EQ(probe->finished, 1);
    // The frame that takes the trigger counts as the state's first: 0.5 s from the trigger.
    EXPECT_NEAR(probe->finishTimes[0], 0.5, 1e-4);
    EXPECT_EQ(animator->CurrentState(), "Pistol");
    // Two more seconds in Pistol make sure that the finish is not called again once the reload is
    // over.
    Run(2.0f);
    EXPECT_EQ(probe->finished, 1);
}

// The trigger set inside the end call is taken in preference to staying in the state named by
// "next", so the finishes come at about 0.5, 1.0 and 1.5 s. The third call sets no trigger, and
// the animator settles in Pistol.
TEST_F(AnimatorTest, AnEndCallThatSetsTheTriggerAgainPlaysTheStateOncePerCall) {
    probe->shellsToLoad = 3;
    animator->SetTrigger("reload");
    Run(3.0f);
    EXPECT_EQ(probe->finished, 3);
    ASSERT_EQ(probe->finishTimes.size(), 3u);
    // Each round lasts the state's length; none loses a frame to its trigger.
    EXPECT_NEAR(probe->finishTimes[1] - probe->finishTimes[0], 0.5, 1e-4);
    EXPECT_NEAR(probe->finishTimes[2] - probe->finishTimes[1], 0.5, 1e-4);
    EXPECT_EQ(animator->CurrentState(), "Pistol");
}

TEST_F(AnimatorTest, TriggersWaitForATransitionThatTakesThem) {
    animator->SetTrigger("reload");
    Step(1, 0.02f);
    animator->SetTrigger("rifle");  // only from Pistol: waits through the reload
    Run(0.3f);
    EXPECT_EQ(animator->CurrentState(), "Reload");
    EXPECT_TRUE(animator->IsTriggerSet("rifle"));
    // 0.62 s have now passed. The reload ended at 0.5 s and led back to Pistol, where the waiting
    // trigger could be taken.
    Run(0.3f);
    EXPECT_EQ(animator->CurrentState(), "Rifle");
    EXPECT_EQ(sprite->sprite.name, "player_rifle");

    // No transition names this trigger, so only the reset clears it.
    animator->SetTrigger("unheard");
    animator->ResetTrigger("unheard");
    EXPECT_FALSE(animator->IsTriggerSet("unheard"));
}

TEST_F(AnimatorTest, ALoopingStateCallsAtTheEndOfEachCycleAndStopsWithGameTime) {
    animator->SetTrigger("spin");
    Step(1, 0.02f);
    // Together with the first step this is 1.02 s: five full cycles that add 10 each, and a sixth
    // that has barely begun.
    Run(1.0f);  // five cycles of 0.2 s
    EXPECT_EQ(probe->finished, 50);
    // Frames are still stepped below, but with a time scale of 0 no game time passes and no cycle
    // can end.
    GetEngine().Time().timeScale = 0.0f;
    Run(1.0f);
    EXPECT_EQ(probe->finished, 50);
}

TEST_F(AnimatorTest, ALoopTooShortToLoopHoldsItsLastFrame) {
    std::string error;
    // A single 0.02 s frame would hold about 2e28 cycles of 1e-30 s, far too many to play one by
    // one. The text names no default state, so the first one listed is entered.
    animator->SetController(AnimatorController::Parse(
        "Flicker",
        R"({"states": [{"name": "F", "length": 1e-30, "loop": true, "frames": ["a", "b"]}]})",
        error));
    ASSERT_TRUE(animator->controller) << error;
    Run(0.1f);
    EXPECT_EQ(animator->CurrentFrame(), "b");
}

TEST_F(AnimatorTest, DeactivatingHoldsItAndReactivatingStartsOver) {
    animator->SetTrigger("reload");
    Run(0.2f);
    // The reload is 0.2 s in and has 0.3 s left. The second spent inactive must not use that up,
    // and after waking the unfinished reload is dropped, so its finish is never called.
    animator->GetObject().SetActive(false);
    Run(1.0f);
    EXPECT_EQ(probe->finished, 0);
    animator->GetObject().SetActive(true);
    EXPECT_EQ(animator->CurrentState(), "Pistol");
    Run(1.0f);
    EXPECT_EQ(probe->finished, 0);
}

TEST_F(AnimatorTest, AnEndCallNobodyOffersIsWarnedAboutOnce) {
    SceneObject& lone = GetEngine().CreateObject("Lone");
    Animator& other = lone.AddComponent<Animator>();
    // This object has no ReloadProbe, so Count has no receiver. Spin ends about five times in the
    // second that follows, yet only one warning is expected.
    other.SetController(controller);
    LogCapture log;
    other.SetTrigger("spin");
    Run(1.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Count'"));
}

TEST_F(AnimatorTest, AFadingStateHandsItsAlphaToTheObjectsGraphics) {
    std::string error;
    const auto overlay = AnimatorController::Parse("Overlay", R"({"states": [
        {"name": "Clear", "length": 0, "alpha": [0, 0]},
        {"name": "FadeIn", "length": 1.0, "alpha": [0, 1]}],
        "transitions": [{"trigger": "start", "to": "FadeIn"}]})",
                                                   error);
    ASSERT_TRUE(overlay) << error;
    SceneObject& object = GetEngine().CreateObject("Transition");
    SpriteRenderer& cover = object.AddComponent<SpriteRenderer>();
    Animator& fade = object.AddComponent<Animator>();
    fade.SetController(overlay);
    // The zero-length Clear state applies its alpha as soon as the controller is set, so the cover
    // is already transparent before any frame runs.
    EXPECT_EQ(cover.color.a, 0.0f);
    fade.SetTrigger("start");
    Run(0.5f);
    EXPECT_NEAR(cover.color.a, 0.5f, 1e-3);
    EXPECT_EQ(cover.color.r, 1.0f);  // only the alpha is animated
    // This runs well past the end of the fade, which neither loops nor names a next state, so it
    // holds its final alpha.
    Run(1.0f);
    EXPECT_EQ(cover.color.a, 1.0f);
}

TEST_F(AnimatorTest, SetTriggersGoOverToTheNextControllerThatTakesThem) {
    std::string error;
    const auto door = AnimatorController::Parse("Door", R"({"states": [
        {"name": "Shut", "length": 1, "loop": true}, {"name": "Open", "length": 1, "loop": true}],
        "transitions": [{"trigger": "open", "to": "Open"}]})",
                                                error);
    ASSERT_TRUE(door) << error;
    animator->SetTrigger("reload");
    Step(1, 0.02f);
    animator->SetTrigger("rifle");  // waits: only from Pistol
    animator->SetTrigger("open");   // no transition of this controller takes it
    Step(1, 0.02f);
    EXPECT_TRUE(animator->IsTriggerSet("open"));

    // The new controller starts in Shut and takes "open" on its first step. It has no use for
    // "rifle", which stays set.
    animator->SetController(door);
    Step(1, 0.02f);
    EXPECT_EQ(animator->CurrentState(), "Open");
    EXPECT_FALSE(animator->IsTriggerSet("open"));
    EXPECT_TRUE(animator->IsTriggerSet("rifle"));

    // The first controller was left in Reload but starts again in Pistol, the one state from which
    // "rifle" is taken.
    animator->SetController(controller);
    Step(1, 0.02f);
    EXPECT_EQ(animator->CurrentState(), "Rifle");
    EXPECT_FALSE(animator->IsTriggerSet("rifle"));
}

TEST_F(AnimatorTest, AnimatorsStartedOrStoppedByAnEndCallWaitForTheNextFrame) {
    std::string error;
    const auto blink = AnimatorController::Parse("Blink", R"({"states": [
        {"name": "Once", "length": 0.02, "onEnd": ["Swap"]}]})",
                                                 error);
    ASSERT_TRUE(blink) << error;
    // The order of creation matters: the switcher comes first, so the other two still have their
    // turn ahead of them when it swaps them within the same pass.
    SceneObject& switcher = GetEngine().CreateObject("Switcher");
    SwapProbe& swap = switcher.AddComponent<SwapProbe>();
    switcher.AddComponent<Animator>().SetController(blink);
    SceneObject& waking = GetEngine().CreateObject("Waking");
    waking.AddComponent<Animator>().SetController(controller);
    waking.SetActive(false);
    SceneObject& sleeping = GetEngine().CreateObject("Sleeping");
    sleeping.AddComponent<Animator>().SetController(controller);
    swap.wake = &waking;
    swap.sleep = &sleeping;

    Step(1, 0.02f);  // the blink ends in this pass, before the sleeping one's turn
    EXPECT_FALSE(sleeping.ActiveSelf());
    EXPECT_EQ(sleeping.GetComponent<Animator>()->StateTime(), 0.0f);
    // The woken animator does not join the pass already under way. Its first 0.02 s come with the
    // next step.
    EXPECT_EQ(waking.GetComponent<Animator>()->StateTime(), 0.0f);
    Step(1, 0.02f);
    EXPECT_NEAR(waking.GetComponent<Animator>()->StateTime(), 0.02f, 1e-6);
}

TEST(AnimatorControllerTest, FormatMistakesNameTheControllerAndWhatIsWrong) {
    // Each text holds a single mistake, paired with a word its error must contain. The loop also
    // requires the controller's name in every error, so for the unclosed brace the name is all
    // that is checked.
    const std::pair<const char*, const char*> cases[] = {
        {"{", "Broken"},
        {R"({"states": []})", "non-empty"},
        {R"({"states": [{"name": "A"}]})", "\"length\""},
        {R"({"states": [{"name": "A", "length": -1}]})", "length"},
        {R"({"states": [{"name": "A", "length": 1}, {"name": "A", "length": 1}]})", "twice"},
        {R"({"states": [{"name": "A", "length": 1, "next": "B"}]})", "'B'"},
        {R"({"states": [{"name": "A", "length": 1}],
             "transitions": [{"trigger": "go", "to": "Nowhere"}]})",
         "'Nowhere'"},
        {R"({"states": [{"name": "A", "length": 1}], "defaultState": "Z"})", "'Z'"},
        {R"({"states": [{"name": "A", "length": 1, "onEnd": [{"argument": 1}]}]})", "operation"},
        {R"({"states": [{"name": "A", "length": 1, "alpha": [1]}]})", "alpha"},
    };
    for (const auto& [text, mentions] : cases) {
        std::string error;
        EXPECT_FALSE(AnimatorController::Parse("Broken", text, error)) << text;
        EXPECT_NE(error.find("'Broken'"), std::string::npos) << error;
        EXPECT_NE(error.find(mentions), std::string::npos) << error;
    }
}

TEST_F(AnimatorTest, SceneFilesNameControllersAndAMissingOneIsAnErrorNotAFailure) {
    WriteAsset("scenes/Level.json", R"({"objects": [
        {"name": "Door", "components": [{"type": "Animator", "controller": "Player"}]},
        {"name": "Ghost", "components": [{"type": "Animator", "controller": "Haunt"}]}
    ]})");
    // Making the engine again leaves the fixture's pointers tied to the one from SetUp, so this
    // test finds its objects by name.
    MakeEngine();
    LogCapture log;
    ASSERT_TRUE(GetEngine().LoadScene("Level"));
    Step();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'Haunt'"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Ghost"));
    EXPECT_EQ(GetEngine().Find("Door")->GetComponent<Animator>()->CurrentState(), "Pistol");
    Animator* ghost = GetEngine().Find("Ghost")->GetComponent<Animator>();
    // The ghost keeps its Animator but has no controller. Setting a trigger and stepping must
    // still work, and the current state stays empty.
    ghost->SetTrigger("reload");
    Step();
    EXPECT_EQ(ghost->CurrentState(), "");
}

}  // namespace
}  // namespace sb
