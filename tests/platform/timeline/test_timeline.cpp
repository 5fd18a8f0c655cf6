/*
 * Plays timelines written as JSON in a running engine and checks what their actions do to the
 * scene, and when. The fixture writes the files before it makes the engine, loads the scene, keeps
 * the player found on Director and counts its stopped notifications. Tests then advance game time
 * in 0.02 s frames, so a moment on the timeline is the sum of the Run calls since Play. The last
 * test needs no engine: it hands faulty texts straight to the parser.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/timeline/timeline_library.h"
#include "platform/timeline/timeline_player.h"
#include "platform/ui/text.h"
#include "support/test_engine.h"

namespace sb {
namespace {

// The actions are listed out of time order, with the one at 2.5 first, so they must run by their
// times and not by their place. The length of 3.0 outlasts the last action by 0.5 s, which lets a
// test tell the end from the final action.
constexpr const char* kIntro = R"({
  "length": 3.0,
  "actions": [
    {"time": 2.5, "target": "Boss", "action": "deactivate"},
    {"time": 0.0, "target": "Boss", "action": "activate"},
    {"time": 0.5, "target": "Boss", "action": "move", "to": [4, 2], "duration": 1.0},
    {"time": 1.0, "target": "Canvas/Caption", "action": "text", "text": "It is awake."},
    {"time": 2.0, "target": "./Marker", "action": "move", "to": [0, 9, 1]}
  ]
})";

class TimelineTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        WriteAsset("timelines/Intro.json", kIntro);
        WriteAsset("scenes/Cutscene.json", R"({"objects": [
            {"name": "Boss", "active": false, "position": [0, 0, 5]},
            {"name": "Canvas", "children": [
                {"name": "Caption", "components": [{"type": "Text", "text": "..."}]}]},
            {"name": "Director", "children": [{"name": "Marker"}], "components": [
                {"type": "TimelinePlayer", "timeline": "Intro"}]},
            {"name": "Broken", "components": [{"type": "TimelinePlayer", "timeline": "Lost"}]}
        ]})");
        MakeEngine();
        // Local to the setup, so it holds just the messages of the load and the first frame; the
        // results are copied out for the test about the missing timeline.
        LogCapture log;
        ASSERT_TRUE(GetEngine().LoadScene("Cutscene"));
        Step();
        loadErrors = log.Count(LogLevel::Error);
        missingNamed = log.Contains(LogLevel::Error, "no timeline 'Lost'");
        player = GetEngine().Find("Director")->GetComponent<TimelinePlayer>();
        player->stopped.AddListener([this] {
            ++stops;
            stoppedAt = GetEngine().Time().time;
        });
    }
    /// Frames of 0.02 s until `seconds` of game time have passed.
    void Run(float seconds) { Step(static_cast<int>(seconds / 0.02f + 0.5f), 0.02f); }
    // Boss stands first in the scene file and is taken by index; it starts inactive. The first
    // test asserts the name, so a change of the scene's order shows there.
    SceneObject& Boss() { return *GetEngine().AllObjects()[0]; }

    TimelinePlayer* player = nullptr;
    int loadErrors = 0;
    bool missingNamed = false;
    int stops = 0;
    double stoppedAt = 0.0;
};

TEST_F(TimelineTest, ActionsRunOnTheirTimesAndStoppedComesOnceAtTheEnd) {
    ASSERT_EQ(Boss().name, "Boss");
    const double start = GetEngine().Time().time;
    player->Play();
    EXPECT_TRUE(Boss().ActiveSelf());  // the action at 0 runs with Play
    EXPECT_EQ(player->State(), TimelineState::Playing);

    // The move starts at 0.5 and lasts 1.0, so at 1.0 it is (1.0 - 0.5) / 1.0 = 0.5 of the way
    // from (0, 0) to (4, 2).
    Run(1.0f);  // half way through the move
    const Vector3 halfway = Boss().GetTransform().Position();
    EXPECT_NEAR(halfway.x, 2.0f, 1e-3);
    EXPECT_NEAR(halfway.y, 1.0f, 1e-3);
    EXPECT_EQ(halfway.z, 5.0f);  // [x, y] keeps the depth

    Run(1.2f);
    EXPECT_EQ(GetEngine().Find("Canvas/Caption")->GetComponent<Text>()->text, "It is awake.");
    EXPECT_EQ(Boss().GetTransform().Position(), Vector3(4, 2, 5));
    EXPECT_EQ(GetEngine().Find("Director/Marker")->GetTransform().Position(), Vector3(0, 9, 1));
    EXPECT_EQ(stops, 0);

    Run(1.0f);
    EXPECT_FALSE(Boss().ActiveSelf());
    EXPECT_EQ(stops, 1);
    // The end is noticed on a frame, so it may come up to one 0.02 s frame late; the extra 0.001
    // takes up rounding.
    EXPECT_NEAR(stoppedAt - start, 3.0, 0.021);
    EXPECT_EQ(player->State(), TimelineState::Stopped);
    Run(2.0f);
    EXPECT_EQ(stops, 1);
}

TEST_F(TimelineTest, TimeScaleZeroHoldsTheTimelineAndItsStop) {
    player->Play();
    Run(2.9f);
    GetEngine().Time().timeScale = 0.0f;
    // 500 frames pass without game time, so the timeline stays 0.1 s short of its end; the later
    // 0.2 s carries it past 3.0.
    Run(10.0f);
    EXPECT_EQ(stops, 0);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_NEAR(player->Time(), 2.9, 1e-3);
    GetEngine().Time().timeScale = 1.0f;
    Run(0.2f);
    EXPECT_EQ(stops, 1);
}

TEST_F(TimelineTest, StopAndPauseAndPlayAgain) {
    player->Play();
    Run(1.0f);
    player->Pause();
    Run(5.0f);
    EXPECT_EQ(player->State(), TimelineState::Paused);
    EXPECT_NEAR(player->Time(), 1.0, 1e-3);
    player->Play();  // goes on
    Run(0.5f);
    EXPECT_NEAR(player->Time(), 1.5, 1e-3);
    // Stopping by hand at 1.5 notifies like a natural end but leaves the later actions undone; a
    // second Stop on a stopped player notifies nobody.
    player->Stop();
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(Boss().ActiveSelf());  // the deactivation was never reached
    player->Stop();
    EXPECT_EQ(stops, 1);

    player->Play();  // from the start: a cutscene can be played again
    EXPECT_NEAR(player->Time(), 0.0, 1e-6);
    Run(3.1f);
    EXPECT_EQ(stops, 2);
}

TEST_F(TimelineTest, SkippingToTheEndDoesWhatWasLeftAndStopsOnce) {
    player->Play();
    // This is 0.1 s into the move, a tenth of the way: the skip must finish it at its target and
    // still run the text, the marker and the deactivation.
    Run(0.6f);        // the move is under way
    player->Pause();  // a paused timeline skips as well
    player->SkipToEnd();
    EXPECT_EQ(player->State(), TimelineState::Stopped);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(Boss().GetTransform().Position(), Vector3(4, 2, 5));
    EXPECT_EQ(GetEngine().Find("Canvas/Caption")->GetComponent<Text>()->text, "It is awake.");
    EXPECT_EQ(GetEngine().Find("Director/Marker")->GetTransform().Position(), Vector3(0, 9, 1));
    EXPECT_FALSE(Boss().ActiveSelf());  // the last action ran too
    player->SkipToEnd();
    Run(4.0f);
    EXPECT_EQ(stops, 1);
}

TEST_F(TimelineTest, AMissingTimelineIsAnErrorAtLoadAndPlaysAsAnEmptyOne) {
    EXPECT_EQ(loadErrors, 1);
    EXPECT_TRUE(missingNamed);
    auto* broken = GetEngine().Find("Broken")->GetComponent<TimelinePlayer>();
    int brokenStops = 0;
    broken->stopped.AddListener([&] { ++brokenStops; });
    LogCapture log;
    broken->Play();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no timeline"));
    Step();
    EXPECT_EQ(brokenStops, 1);  // whoever waits for the end is not left waiting
}

TEST_F(TimelineTest, AnActionWhoseTargetIsGoneIsWarnedAboutAndSkipped) {
    // Just the caption action names a path under Canvas, hence a single warning, and the timeline
    // still reaches its end.
    GetEngine().Destroy(*GetEngine().Find("Canvas"));
    Step();
    LogCapture log;
    player->Play();
    Run(3.1f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Canvas/Caption'"));
    EXPECT_EQ(stops, 1);
}

TEST_F(TimelineTest, ComponentsOfATypeAreTurnedOffAndOnAgain) {
    WriteAsset("timelines/Steer.json", R"({"length": 1, "actions": [
        {"time": 0.0, "target": "Canvas/Caption", "action": "disable", "component": "Text"},
        {"time": 0.2, "target": "Boss", "action": "disable", "component": "Text"},
        {"time": 0.5, "target": "Canvas/Caption", "action": "enable", "component": "Graphic"}]})");
    std::string error;
    // Replaced while the player is stopped. The second action must warn, as Boss has no Text, and
    // must not keep the third from running.
    player->timeline = GetEngine().Service<TimelineLibrary>().Load("Steer", error);
    ASSERT_TRUE(player->timeline) << error;
    const Text* caption = GetEngine().Find("Canvas/Caption")->GetComponent<Text>();
    LogCapture log;
    player->Play();
    EXPECT_FALSE(caption->IsEnabled());
    Run(0.6f);
    EXPECT_TRUE(caption->IsEnabled()) << "a base type names the types derived from it";
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "finds no Text on 'Boss'"));
}

TEST(TimelineFormatTest, MistakesNameTheTimelineAndTheAction) {
    // Each pair is a text with one mistake and a fragment that the error must contain besides the
    // timeline's name. Actions count from zero, so the first is reported as action 0.
    const std::pair<const char*, const char*> cases[] = {
        {"[1, 2]", "object"},
        {R"({"actions": []})", "length"},
        {R"({"length": 1, "actions": [{"time": 0, "target": "A", "action": "explode"}]})",
         "'explode'"},
        {R"({"length": 1, "actions": [{"time": -1, "target": "A", "action": "activate"}]})",
         "action 0"},
        {R"({"length": 1, "actions": [{"time": 0, "action": "activate"}]})", "target"},
        {R"({"length": 1, "actions": [{"time": 0, "target": "A", "action": "move", "to": [1]}]})",
         "\"to\""},
        {R"({"length": 1, "actions": [{"time": 0, "target": "A", "action": "text"}]})", "text"},
        {R"({"length": 1, "actions": [{"time": 0, "target": "A", "action": "call"}]})",
         "operation"},
        {R"({"length": 1, "actions": [{"time": 0, "target": "A", "action": "enable"}]})",
         "component"},
    };
    for (const auto& [text, mentions] : cases) {
        std::string error;
        EXPECT_FALSE(TimelineAsset::Parse("Scene1", text, error)) << text;
        EXPECT_NE(error.find("'Scene1'"), std::string::npos) << error;
        EXPECT_NE(error.find(mentions), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace sb
