/*
 * Checks the order and timing of component callbacks: creation, enabling, start, the frame phases,
 * physics steps and destruction. CallRecorder appends each callback to the shared `calls` list,
 * and the tests clear that list between steps to compare just the part they are about. Step drives
 * the frames, so whatever is in the list before a Step was called at once by the engine call
 * itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "support/test_engine.h"

namespace sb {
namespace {

// Shared by all recorders, so the order between objects is visible too. It outlives a test, which
// is why SetUp clears it.
std::vector<std::string> calls;

/// Writes each engine callback it receives into `calls`, prefixed by its object's name.
class CallRecorder : public Component {
  public:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Start() override {
        Note("Start");
        // Both routines wait before their first note, so starting them adds nothing to the list by
        // itself. They loop without end and stop only from outside, for instance when their object
        // is deactivated.
        StartRoutine(Frames());
        StartRoutine(EndOfFrames());
    }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDestroy() override { Note("OnDestroy"); }

  private:
    Routine Frames() {
        for (;;) {
            co_await Wait::NextFrame();
            Note("NextFrame");
        }
    }
    Routine EndOfFrames() {
        for (;;) {
            co_await Wait::EndOfFrame();
            Note("EndOfFrame");
        }
    }
    void Note(const char* what) { calls.push_back(GetObject().name + ":" + what); }
};

class LifecycleTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        calls.clear();
        MakeEngine();
    }
};

TEST_F(LifecycleTest, FirstFramesRunTheHooksInFrameOrder) {
    SceneObject& a = GetEngine().CreateObject("a");
    a.AddComponent<CallRecorder>();
    EXPECT_EQ(calls, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    calls.clear();

    Step(1, 0.02f);  // exactly one physics step, but Start comes first for a new component
    // FixedUpdate is missing because the component had not started when the physics step was due.
    // The end-of-frame routine already resumes in the frame that began it, while NextFrame needs a
    // second frame.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"a:Start", "a:Update", "a:LateUpdate", "a:EndOfFrame"}));
    calls.clear();
    Step(1, 0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:FixedUpdate", "a:Update", "a:NextFrame",
                                               "a:LateUpdate", "a:EndOfFrame"}));
}

TEST_F(LifecycleTest, ObjectsActivatedLaterAreCreatedThenAndOnlyOnce) {
    SceneObject& parent = GetEngine().CreateObject("p");
    parent.SetActive(false);
    // Created under an inactive parent, so adding the recorder does not even run Awake.
    SceneObject& child = GetEngine().CreateObject("c", &parent.GetTransform());
    child.AddComponent<CallRecorder>();
    Step(3);
    EXPECT_TRUE(calls.empty()) << "nothing runs under an inactive parent";

    parent.SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
    calls.clear();
    // Switching off and on calls OnDisable and OnEnable at once, but not Awake a second time. No
    // frame has run yet, so Start is still due and comes with the next Step.
    parent.SetActive(false);
    parent.SetActive(true);
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"c:OnDisable", "c:OnEnable", "c:Start", "c:Update",
                                               "c:LateUpdate", "c:EndOfFrame"}));
}

TEST_F(LifecycleTest, DisabledComponentStartsWhenEnabledAndStopsUpdating) {
    SceneObject& a = GetEngine().CreateObject("a");
    auto& recorder = a.AddComponent<CallRecorder>();
    calls.clear();
    // Awake and OnEnable have already run at this point. Only Start is held back until the
    // component is enabled again.
    recorder.SetEnabled(false);
    Step(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:OnDisable"})) << "no Start while disabled";
    calls.clear();
    recorder.SetEnabled(true);
    Step();
    EXPECT_EQ(calls.front(), "a:OnEnable");
    EXPECT_EQ(calls[1], "a:Start");
}

TEST_F(LifecycleTest, DeactivationStopsRoutinesAndDestroyRunsOnDisableThenOnDestroy) {
    SceneObject& a = GetEngine().CreateObject("a");
    a.AddComponent<CallRecorder>();
    Step();
    a.SetActive(false);
    a.SetActive(true);
    calls.clear();
    // With the 1/60 s frame before it and the short one after, game time comes to about 0.0187 s,
    // still below the 0.02 s of a physics step.
    Step(1, 0.001f);  // short frames: no physics step in them
    // The routines begun in Start were stopped by the deactivation and Start does not run again.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:Update", "a:LateUpdate"}));

    calls.clear();
    GetEngine().Destroy(a);
    EXPECT_TRUE(calls.empty()) << "destruction waits for the end of the frame";
    Step(1, 0.001f);
    // The object still gets its Update and LateUpdate in the frame that destroys it.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"a:Update", "a:LateUpdate", "a:OnDisable", "a:OnDestroy"}));
    EXPECT_EQ(GetEngine().Find("a"), nullptr);
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        bool spawned = false;
        void Update() override {
            // Without this guard a new object would appear in each frame and mix its calls into
            // the second check.
            if (spawned) return;
            spawned = true;
            GetEngine().CreateObject("late").AddComponent<CallRecorder>();
        }
    };
    GetEngine().CreateObject("s").AddComponent<Spawner>();
    Step();
    // Awake and OnEnable run inside AddComponent, in the middle of another component's Update.
    // Start waits, so that the newcomer begins with a whole frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"late:Awake", "late:OnEnable"}));
    calls.clear();
    Step();
    EXPECT_EQ(calls[0], "late:Start");
    EXPECT_EQ(calls[1], "late:Update");
}

TEST_F(LifecycleTest, FailingCallbackIsLoggedAndOthersGoOn) {
    struct Failing : Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    LogCapture log;
    GetEngine().CreateObject("f").AddComponent<Failing>();
    GetEngine().CreateObject("a").AddComponent<CallRecorder>();
    Step();
    // The exception costs only the callback that threw it: its text is logged as an error and the
    // other object is updated in the same frame.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
    EXPECT_NE(std::find(calls.begin(), calls.end(), "a:Update"), calls.end());
}

TEST_F(LifecycleTest, PhysicsStepsFollowGameTimeAndTimeScale) {
    struct Counter : Component {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    auto& counter = GetEngine().CreateObject("c").AddComponent<Counter>();
    // This frame also leaves 1/60 s on the clock, less than one step. After 60 more frames the
    // total is 61/60 s, or 50.8 steps of 0.02 s, so 50 have run and the count is not at the edge
    // of a rounding error.
    Step(1);  // Start
    counter.steps = 0;
    Step(60);  // one second at 0.02 s a step
    EXPECT_EQ(counter.steps, 50);
    GetEngine().Time().timeScale = 0.0f;
    Step(60);
    EXPECT_EQ(counter.steps, 50);
    GetEngine().Time().timeScale = 2.0f;
    Step(30);
    // 30 frames at double speed are one more second of game time, hence 50 more steps; the paused
    // frames left nothing to catch up.
    EXPECT_EQ(counter.steps, 100);
}

}  // namespace
}  // namespace sb
