/*
 * Checks how dialogues, cutscenes and videos take the fight away from the player and give it back.
 * The story tests enter a level with a dialogue box and a two-second timeline, then compare three
 * shared states: the player's lock, the level's started flag and the visibility of the HUD.
 * Counters attached to the finish events show how often a dialogue or cutscene has ended. The
 * video tests enable an inactive screen object and judge playback mostly by the captured log. The
 * last test loads the game's own first level and skips its opening in three ways.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "level/cut_scene_controller.h"
#include "level/dialog_manager.h"
#include "level/dialog_trigger.h"
#include "level/video_manager.h"
#include "level_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input_system.h"
#include "platform/timeline/timeline_player.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"
#include "platform/video/video_player.h"
#include "player/player_controller.h"

namespace sb::testing {
namespace {

// The manager sits on the root and the visible part is the child Panel, so the box can be hidden
// while the manager stays active and reachable for the next dialogue.
constexpr const char* kDialogueBox = R"({"name": "Dialogue Box", "components": [
    {"type": "DialogManager", "dialogueBox": "Dialogue Box/Panel",
     "nameText": "Dialogue Box/Panel/Name", "dialogueText": "Dialogue Box/Panel/Text"}],
  "children": [{"name": "Panel", "children": [
    {"name": "Name", "components": [{"type": "Text"}]},
    {"name": "Text", "components": [{"type": "Text"}]}]}]})";

// Three sentences, so two taps move through the text and the third one closes the box.
constexpr const char* kGreeting = R"({"name": "Greeting", "components": [
    {"type": "DialogTrigger", "startDialogOnStart": true,
     "dialogue": {"npcName": "Dr. Voss", "sentences": ["One.", "Two.", "Three."]}}]})";

// The player and the controller share one object, which lets a test start the timeline through the
// controller or directly, past it.
constexpr const char* kCutscene = R"({"name": "Reveal", "components": [
    {"type": "TimelinePlayer", "timeline": "Reveal"}, {"type": "CutSceneController"}]})";

/// A level with the dialogue box, a cutscene of 2 s and, when asked, a greeting that opens as
/// the level starts.
class StoryLevelTest : public LevelTest {
  protected:
    // With the default progress of 0 the level counts as not yet won, and dialogues and cutscenes
    // run; a progress of 3 marks World1_2 as cleared before.
    void Open(bool greeting, int worldProgress = 0) {
        WriteAsset("timelines/Reveal.json", R"({"length": 2.0, "actions": []})");
        LevelLayout layout;
        layout.extraObjects = {kDialogueBox, kCutscene};
        if (greeting) layout.extraObjects.push_back(kGreeting);
        WriteLevel("World1_2", layout);
        StartGame();
        Prefs().SetInt("World1", worldProgress);
        Enter("World1_2");
        // The listeners can be attached only once the scene is entered, because the manager and
        // the cutscene controller are objects of that scene.
        Manager().finishedDialogue.AddListener([this] { ++finished; });
        Cutscene().CutSceneOver.AddListener([this] { ++over; });
        Player().PlayerFinishedLoading();
        Step();
    }
    DialogManager& Manager() { return *Object("Dialogue Box").GetComponent<DialogManager>(); }
    CutSceneController& Cutscene() { return *Object("Reveal").GetComponent<CutSceneController>(); }
    PlayerController& Player() { return *Object("Player").GetComponent<PlayerController>(); }
    bool BoxShown() { return Object("Dialogue Box/Panel").ActiveSelf(); }
    std::string Typed() { return Object("Dialogue Box/Panel/Text").GetComponent<Text>()->text; }
    std::string Name() { return Object("Dialogue Box/Panel/Name").GetComponent<Text>()->text; }
    bool ControlsShown() { return Object("HUD").ActiveSelf(); }
    /// Frames of 0.01 s.
    void Run(float seconds) { Step(static_cast<int>(seconds / 0.01f + 0.5f), 0.01f); }
    /// The fight is held: the player locked, the level not running, the controls hidden.
    ::testing::AssertionResult Held() {
        // All three conditions must hold together; the failure text prints each value so that a
        // half-applied hold can be told apart.
        if (Player().playerLocked && !Level().levelStarted && !ControlsShown())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "locked " << Player().playerLocked << ", levelStarted " << Level().levelStarted
               << ", controls shown " << ControlsShown();
    }
    ::testing::AssertionResult HandedBack() {
        // The exact opposite of Held() in each of the three values, so a state in between
        // satisfies neither check.
        if (!Player().playerLocked && Level().levelStarted && ControlsShown())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "locked " << Player().playerLocked << ", levelStarted " << Level().levelStarted
               << ", controls shown " << ControlsShown();
    }

    int finished = 0;
    int over = 0;
};

TEST_F(StoryLevelTest, ADialogueOpensOnItsFirstSentenceAndTheThirdTapClosesIt) {
    Open(true);
    ASSERT_TRUE(BoxShown());
    EXPECT_EQ(Name(), "Dr. Voss");
    EXPECT_EQ(Typed(), "O") << "the first character shows at once";
    EXPECT_TRUE(Held());
    // One second is ample for typing: "One." needs three waits of 0.03 s after its first
    // character.
    Run(1);
    EXPECT_EQ(Typed(), "One.");
    Manager().DisplayNextSentence();
    Manager().DisplayNextSentence();
    Run(1);
    EXPECT_EQ(Typed(), "Three.");
    EXPECT_EQ(finished, 0);
    // No frame runs between this tap and the checks, so closing the box, raising the event and
    // handing back the fight must happen within the call itself.
    Manager().DisplayNextSentence();
    EXPECT_FALSE(BoxShown());
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(HandedBack());

    // A tap with nothing open must not end it again: the fight stays as others set it.
    Level().levelStarted = false;
    Manager().DisplayNextSentence();
    Step();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(Level().levelStarted);
}

TEST_F(StoryLevelTest, ALevelStartWhileADialogueIsOpenIsUndoneByTheNextFrame) {
    Open(true);
    // Starts the level and unlocks the player behind the dialogue's back; the open dialogue has to
    // apply its hold again in the following frame, not just once when it opens.
    Level().PlayerReady();
    EXPECT_TRUE(Level().levelStarted);
    Player().playerLocked = false;
    Step();
    EXPECT_TRUE(Held());
}

TEST_F(StoryLevelTest, TypingTakesOneCharacterEachThreeHundredthsOfASecond) {
    Open(false);
    const std::string thirty(30, 'x');
    Manager().StartDialogue({"", {thirty, "Next."}});
    // Thirty characters need 29 waits, or 0.87 s. At 0.86 s 28 waits have passed and 29 characters
    // show; at 0.88 s the last one has joined them.
    Run(0.86f);
    EXPECT_EQ(Typed().size(), 29u);
    Run(0.02f);
    EXPECT_EQ(Typed(), thirty) << "the last one 29 waits after the first";

    // A tap half way abandons the rest and starts the next from its first character.
    Manager().StartDialogue({"", {thirty, "Next."}});
    // About ten of the 29 waits have passed here, so the tap lands in the middle of the sentence.
    // Text left over from it would show up in the checks below.
    Run(0.3f);
    Manager().DisplayNextSentence();
    EXPECT_EQ(Typed(), "N");
    Run(1);
    EXPECT_EQ(Typed(), "Next.");
}

TEST_F(StoryLevelTest, TypingGoesByCharacterNeverShowingHalfOfOne) {
    Open(false);
    struct Case {
        std::string sentence;
        std::vector<std::string> shown;
    };
    // Each case lists the text expected after every typing step. "Größe" takes 7 bytes in UTF-8
    // but only 5 steps, since ö and ß are two bytes each. The literal with the stray byte is split
    // in two because b is a hex digit and would otherwise be read as part of the escape.
    const Case cases[] = {
        {"Größe", {"G", "Gr", "Grö", "Größ", "Größe"}},
        {"€1", {"€", "€1"}},
        {"🦠!", {"🦠", "🦠!"}},
        // A stray byte is a character of its own; what follows is unharmed.
        {"a\xff"
         "b",
         {"a", "a\xff",
          "a\xff"
          "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        Manager().StartDialogue({"", {c.sentence}});
        for (const std::string& expected : c.shown) {
            EXPECT_EQ(Typed(), expected);
            // A single frame slightly longer than the interval releases one character. The extra
            // millisecond keeps rounding from delaying it, and over these short sentences adds up
            // to far less than a second interval.
            Step(1, DialogManager::kTypingInterval + 0.001f);
        }
    }
}

TEST_F(StoryLevelTest, ADialogueWithNoSentencesOpensAndClosesAtOnce) {
    Open(false);
    Manager().StartDialogue({"Ryn", {}});
    // Checked without running a frame: the event has to be raised inside StartDialogue(), as there
    // is no sentence whose tap could end the dialogue later.
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(BoxShown());
    EXPECT_TRUE(HandedBack());
}

TEST_F(StoryLevelTest, InALevelClearedBeforeNeitherDialogueNorCutsceneRuns) {
    Open(true, 3);
    ASSERT_TRUE(Level().hasBeenCompletedBefore);
    // The greeting was already due as the level started; this covers a cutscene asked for
    // explicitly. The three seconds outlast its two-second timeline, so a late ending would be
    // counted too.
    Cutscene().PlayCutScene();
    Run(3);
    EXPECT_FALSE(BoxShown());
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(over, 0);
    EXPECT_FALSE(Cutscene().IsPlaying());
    EXPECT_FALSE(Player().playerLocked);
    EXPECT_TRUE(ControlsShown());
}

TEST_F(StoryLevelTest, ACutsceneHoldsTheFightUntilItsTimelineStops) {
    Open(false);
    Cutscene().PlayCutScene();
    EXPECT_TRUE(Held());
    // Something else starting the level in the middle of the cutscene is imitated here; the hold
    // must win in the next frame.
    Level().levelStarted = true;
    Step();
    EXPECT_TRUE(Held()) << "asserted again every frame";
    // With the single frame above this makes about 1.92 s, still inside the timeline of 2 s; the
    // further 0.2 s carries it past the end.
    Run(1.9f);
    EXPECT_EQ(over, 0);
    Run(0.2f);
    EXPECT_EQ(over, 1);
    EXPECT_TRUE(HandedBack());

    // The same timeline played by something else is no cutscene: its stop hands nothing back.
    Player().playerLocked = true;
    Object("Reveal").GetComponent<TimelinePlayer>()->Play();
    Run(2.5f);
    EXPECT_EQ(over, 1);
    EXPECT_TRUE(Player().playerLocked);
}

TEST_F(StoryLevelTest, ACutsceneOrDialogueEndingOnAnOverLevelHandsBackNoFight) {
    Open(false);
    Level().PlayerReady();
    KillAll();  // won: the ending plays on the win
    ASSERT_FALSE(Level().levelStarted);
    Cutscene().PlayCutScene();
    Run(2.1f);
    EXPECT_EQ(over, 1);
    EXPECT_FALSE(Level().levelStarted) << "zones would fire and groups come after the win";
    EXPECT_FALSE(Player().playerLocked) << "the player walks out";

    // An empty dialogue opens and closes within the call, which makes it the shortest way to run
    // the ending on a lost level. Unlike after the win, the player must stay locked here.
    Level().Lose();
    Manager().StartDialogue({"Ryn", {}});
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(Player().playerLocked) << "the failed screen keeps the player";
    EXPECT_FALSE(ControlsShown());
    EXPECT_FALSE(Level().levelStarted);
}

TEST_F(StoryLevelTest, HealthThatRanOutWhileHeldLosesTheLevelWhenTheHoldEnds) {
    Open(true);
    // Far more than the full health of 100, yet the loss has to wait: the failed screen may appear
    // only after the three taps have closed the greeting.
    Player().TakeDamage(500);
    Step();
    EXPECT_FALSE(Object("Failed").ActiveSelf());
    for (int tap = 0; tap < 3; ++tap) Manager().DisplayNextSentence();
    Step();
    EXPECT_TRUE(Object("Failed").ActiveSelf());
    EXPECT_TRUE(Player().playerLocked);
}

/// The video manager on a screen object enabled by the scene, with the test clip.
class VideoManagerTest : public LevelTest {
  protected:
    // The clip is passed as JSON text and pasted into the scene, so a name needs its own quotes
    // while null stands bare. Three files are written: a whole video, plain text under a video
    // name, and the first 80 bytes of the whole one. The screen starts inactive, which leaves the
    // moment of enabling to the test.
    void Open(const std::string& clip) {
        std::ifstream in(
            std::string(STRAINBREAKER_SOURCE_DIR) + "/tests/platform/video/clips/Countdown.webm",
            std::ios::binary);
        const std::string countdown(std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>{});
        WriteAsset("video/Countdown.webm", countdown);
        WriteAsset("video/Broken.webm", "no video in here");
        WriteAsset("video/Cut.webm", countdown.substr(0, 80));
        LevelLayout layout;
        layout.extraObjects = {R"({"name": "Screen", "active": false, "components": [
            {"type": "VideoPlayer", "clip": )" +
                               clip + R"(}, {"type": "AudioSource"},
            {"type": "RawImage"},
            {"type": "VideoManager", "videoPlayer": "Screen", "rawImage": "Screen"}]})"};
        WriteLevel("World1_2", layout);
        StartGame();
        Enter("World1_2");
    }
    std::vector<std::string> VideoLines(const LogCapture& log) {
        std::vector<std::string> lines;
        for (const LogLine& line : log.Lines()) {
            // The match is case-sensitive: "Video cannot play" is kept, whereas a line that only
            // mentions a "video clip" is not.
            if (line.text.find("Video") != std::string::npos) lines.push_back(line.text);
        }
        return lines;
    }
};

TEST_F(VideoManagerTest, EnablingTheScreenPlaysTheClipAndLogsEachFrame) {
    Open(R"("Countdown")");
    // Captured from here on, so that messages from loading the scene do not shift the line
    // positions checked below.
    LogCapture log;
    Object("Screen").SetActive(true);
    EXPECT_FALSE(Object("Screen").GetComponent<RawImage>()->IsEnabled());
    // 400 frames are about 6.7 s, enough for preparing and for the clip of roughly 5.4 s.
    Step(400);
    const std::vector<std::string> lines = VideoLines(log);
    // Stops the test before the fixed positions below could reach past the end of a shorter list.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Preparing Video");
    EXPECT_EQ(lines[1], "Done Preparing Video");
    EXPECT_EQ(lines[2], "Playing Video");
    EXPECT_EQ(lines[3], "Video Time: 0");
    EXPECT_EQ(lines[lines.size() - 2], "Video Time: 5");
    EXPECT_EQ(lines.back(), "Done Playing Video");
    // Playback logs about one warning per frame: 5.4 s at 60 frames is 324, with 3 either way for
    // where it starts and ends.
    EXPECT_NEAR(static_cast<double>(log.Count(LogLevel::Warning)), 5.4 * 60, 3);
    EXPECT_TRUE(Object("Screen").GetComponent<RawImage>()->IsEnabled());
    EXPECT_TRUE(Object("Screen").GetComponent<AudioSource>()->clip);
}

/// One warning, no "Preparing Video" for ever.
void ExpectOneWarning(const LogCapture& log) {
    // Callers run 120 frames first, so a warning repeated each frame would fail the count.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Video cannot play"));
    EXPECT_FALSE(log.Contains(LogLevel::Log, "Preparing Video"));
}

TEST_F(VideoManagerTest, NoClipIsOneWarningAndNothingShown) {
    Open("null");
    LogCapture log;
    Object("Screen").SetActive(true);
    Step(120);
    ExpectOneWarning(log);
    EXPECT_FALSE(Object("Screen").GetComponent<RawImage>()->IsEnabled());
}

TEST_F(VideoManagerTest, AClipThatDoesNotDecodeIsRefusedAtLoadThenOneWarning) {
    // Created before the level opens because the error is logged during loading; clearing it
    // afterwards leaves only what enabling the screen causes.
    LogCapture log;
    Open(R"("Broken")");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Broken.webm"));
    log.Clear();
    Object("Screen").SetActive(true);
    Step(120);
    ExpectOneWarning(log);
    EXPECT_FALSE(Object("Screen").GetComponent<RawImage>()->IsEnabled());
}

TEST_F(VideoManagerTest, AClipBrokenInsideIsFoundAsItPreparesThenOneWarning) {
    // Separate captures tell the two stages apart: loading must stay silent, and the error may
    // come only once the screen is enabled.
    LogCapture loading;
    Open(R"("Cut")");
    EXPECT_EQ(loading.Count(LogLevel::Error), 0) << "only its first bytes are read at load";
    LogCapture log;
    Object("Screen").SetActive(true);
    Step(120);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Cut.webm"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Video cannot play: video clip 'Cut'"));
    EXPECT_EQ(VideoLines(log).size(), 2u) << "one frame of preparing, then the warning";
    EXPECT_FALSE(Object("Screen").GetComponent<RawImage>()->IsEnabled());
}

// A new story's first level opens on its video inside a cutscene, which the player can skip
// with the screen's button, Escape or the pad's B: the cutscene ends as if played through and
// the tutorial question that waits for it comes up.
TEST(OpeningVideoTest, TheSkipButtonEscapeOrThePadsBEndTheCutscene) {
    enum class Way { Button, Escape, PadB };
    for (const Way way : {Way::Button, Way::Escape, Way::PadB}) {
        SCOPED_TRACE(static_cast<int>(way));
        // Every way gets a fresh folder and engine, so progress stored by one skip cannot make the
        // level count as played in the next.
        TempFolder folder;
        Engine engine(GameAssetsConfig(folder.Path()));
        LogCapture log;
        ASSERT_TRUE(engine.LoadScene("World1_1"));
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60.0f);
        };
        // One second in, the video and its cutscene must both be running and the question absent;
        // otherwise the checks after the press would pass without a skip.
        frames(60);
        SceneObject* screen = engine.Find("Video Opening");
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(screen->GetComponent<VideoPlayer>()->IsPlaying());
        auto* cutscene = engine.Find("Cutscene Opening")->GetComponent<CutSceneController>();
        ASSERT_TRUE(cutscene->IsPlaying());
        EXPECT_EQ(engine.Find("LevelController/Screen/Alert"), nullptr);

        auto& input = engine.Service<InputSystem>();
        if (way == Way::Button) input.PressButton(*engine.Find("Video Opening/Skip"));
        if (way == Way::Escape) input.KeyDown(Key::Escape);
        if (way == Way::PadB) input.KeyDown(Key::GamepadB);
        frames(2);
        EXPECT_FALSE(cutscene->IsPlaying());
        EXPECT_FALSE(screen->ActiveSelf());
        EXPECT_FALSE(screen->GetComponent<VideoPlayer>()->IsPlaying());
        EXPECT_NE(engine.Find("LevelController/Screen/Alert"), nullptr);
        // The press that skipped opened nothing else (Escape is also the pause key).
        EXPECT_EQ(engine.Find("Player/PauseMenu/Menu"), nullptr);
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
    }
}

}  // namespace
}  // namespace sb::testing
