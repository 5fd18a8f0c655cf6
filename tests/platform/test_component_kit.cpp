/*
 * Checks the conveniences components build on: event subscriptions that end with their listener,
 * lookup by tag, routines that wait on a condition, and fields filled from scene files. The engine
 * tests create objects, act on them and call Step to let frames pass, then read counters kept by
 * small test components. Destroying an object is followed by a Step before its effects are
 * checked. The event and type registry tests at the lower level run without an engine.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/scene/type_builder.h"
#include "support/test_engine.h"

namespace sb {
namespace {

/// Owns the events others listen to; it can be destroyed before its listeners.
class Announcer : public Component {
  public:
    Event<> opened;
    Event<int> scored;
};

class Listener : public Component {
  public:
    int opens = 0;
    int points = 0;
    void Opened() { ++opens; }
    void Scored(int amount) { points += amount; }
    // The factor 100 tells this handler from Scored in the sum: one event with amount 2 gives 2 +
    // 200 = 202.
    void ScoredByReference(const int& amount) { points += 100 * amount; }
};

class ListenTest : public testing::EngineTest {
  protected:
    // The raw pointers stored here do not follow the objects' lifetimes. Once a test has destroyed
    // an object and stepped, it must not use the matching pointer again.
    void SetUp() override {
        MakeEngine();
        announcer = &GetEngine().CreateObject("announcer").AddComponent<Announcer>();
        listenerObject = &GetEngine().CreateObject("listener");
        listener = &listenerObject->AddComponent<Listener>();
    }
    Announcer* announcer = nullptr;
    SceneObject* listenerObject = nullptr;
    Listener* listener = nullptr;
};

TEST_F(ListenTest, MethodsAndCallablesHearTheEventUntilTheListenerIsDestroyed) {
    int heardByLambda = 0;
    listener->Listen(announcer->opened, &Listener::Opened);
    listener->Listen(announcer->scored, &Listener::Scored);
    listener->Listen(announcer->scored, &Listener::ScoredByReference);
    listener->Listen(announcer->opened, [&] { ++heardByLambda; });

    announcer->opened.Invoke();
    announcer->scored.Invoke(2);
    EXPECT_EQ(listener->opens, 1);
    EXPECT_EQ(listener->points, 202);
    EXPECT_EQ(heardByLambda, 1);

    GetEngine().Destroy(*listenerObject);
    Step();
    EXPECT_EQ(announcer->opened.ListenerCount(), 0u);
    EXPECT_EQ(announcer->scored.ListenerCount(), 0u);
    announcer->opened.Invoke();  // nothing of the listener is touched (sanitizer build)
    EXPECT_EQ(heardByLambda, 1);
}

TEST_F(ListenTest, CallbackKeptElsewhereRunsOnlyWhileItsComponentLives) {
    std::function<void(int)> later = listener->WhileAlive(&Listener::Scored);
    // The lambda reaches the listener through the fixture, so running it after the listener is
    // gone would write to freed memory. The wrapper has to stop the call.
    std::function<void()> action = listener->WhileAlive([this] { ++listener->opens; });
    later(3);
    action();
    EXPECT_EQ(listener->points, 3);
    EXPECT_EQ(listener->opens, 1);
    GetEngine().Destroy(*listenerObject);
    Step();
    later(3);  // a path result or a button action after the component went: nothing happens
    action();
}

TEST_F(ListenTest, ListenerRemovedEarlyByItsIdStaysRemoved) {
    const ListenerId id = listener->Listen(announcer->opened, &Listener::Opened);
    // Removing by hand leaves the component to be destroyed with a subscription that no longer
    // exists, and the Destroy below must cope with that.
    announcer->opened.RemoveListener(id);
    announcer->opened.Invoke();
    EXPECT_EQ(listener->opens, 0);
    GetEngine().Destroy(*listenerObject);
    Step();
}

TEST_F(ListenTest, ListenerOutlivingTheEventsOwnerIsDestroyedSafely) {
    listener->Listen(announcer->opened, &Listener::Opened);
    GetEngine().Destroy(announcer->GetObject());
    Step();
    GetEngine().Destroy(*listenerObject);
    Step();  // removal from a dead event would read freed memory here
    EXPECT_EQ(GetEngine().ObjectCount(), 0u);
}

TEST_F(ListenTest, ListeningToItsOwnEventIsSafe) {
    // The event and its subscriber are the same component, so the subscription is torn down while
    // its own event is being destroyed.
    auto& both = listenerObject->AddComponent<Announcer>();
    int heard = 0;
    both.Listen(both.opened, [&] { ++heard; });
    both.opened.Invoke();
    EXPECT_EQ(heard, 1);
    GetEngine().Destroy(*listenerObject);
    Step();
}

TEST(EventTest, ThrowingListenerLeavesTheEventReadyForTheNextInvocation) {
    Event<> event;
    int calls = 0;
    // Declared before the listener and captured by reference, because the id is known only after
    // AddListener has returned.
    ListenerId removed;
    removed = event.AddListener([&] {
        event.RemoveListener(removed);
        throw std::runtime_error("listener broke");
    });
    event.AddListener([&] { ++calls; });
    EXPECT_THROW(event.Invoke(), std::runtime_error);
    EXPECT_FALSE(event.IsDispatching());
    EXPECT_EQ(calls, 0) << "a throw stops the invocation";
    // The first listener removed itself before it threw, so this round reaches the second one.
    // That works only if the throw did not leave the event marked as dispatching.
    event.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(event.ListenerCount(), 1u);
}

class Marker : public Component {};

class Seeker : public Component {};

class FindWithTagTest : public testing::EngineTest {};

// The inactive object is passed over, although it was created first and has a Marker. The search
// then settles on the first active object with the tag and does not look further if that one lacks
// the component.
TEST_F(FindWithTagTest, FindsTheComponentOnTheFirstActiveObjectWithTheTag) {
    MakeEngine();
    Engine& engine = GetEngine();
    auto& seeker = engine.CreateObject("seeker").AddComponent<Seeker>();
    EXPECT_EQ(seeker.FindComponentWithTag<Marker>("Goal"), nullptr) << "no such tag";

    SceneObject& hidden = engine.CreateObject("hidden");
    hidden.SetTag("Goal");
    hidden.AddComponent<Marker>();
    hidden.SetActive(false);
    SceneObject& bare = engine.CreateObject("bare");
    bare.SetTag("Goal");
    EXPECT_EQ(seeker.FindComponentWithTag<Marker>("Goal"), nullptr)
        << "the first active tagged object has no Marker";

    // Takes the bare object out of the running, so that goal becomes the first active object with
    // the tag.
    bare.SetTag("Untagged");
    SceneObject& goal = engine.CreateObject("goal");
    goal.SetTag("Goal");
    auto& marker = goal.AddComponent<Marker>();
    EXPECT_EQ(seeker.FindComponentWithTag<Marker>("Goal"), &marker);
}

/// Waits on conditions set by the test.
class Poller : public Component {
  public:
    // The test sets ready. The condition counts its calls in asked, and progress rises only when a
    // routine gets past its wait.
    bool ready = false;
    int asked = 0;
    int progress = 0;

    Routine WaitEachFrame() {
        co_await Wait::Until([this] {
            ++asked;
            return ready;
        });
        ++progress;
    }
    Routine WaitEvery(float seconds) {
        co_await Wait::Until(
            [this] {
                ++asked;
                return ready;
            },
            seconds);
        ++progress;
    }
    // The first check returns false so that the routine is really waiting. The throw comes from
    // the second check, during a later frame and not inside StartRoutine.
    Routine WaitOnBrokenCondition() {
        co_await Wait::Until([this]() -> bool {
            if (++asked > 1) throw std::runtime_error("condition broke");
            return false;
        });
        ++progress;
    }
};

class WaitUntilTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        MakeEngine();
        poller = &GetEngine().CreateObject("poller").AddComponent<Poller>();
    }
    Poller* poller = nullptr;
};

TEST_F(WaitUntilTest, ConditionThatHoldsAlreadyGoesOnWithoutWaiting) {
    poller->ready = true;
    // StartRoutine runs the routine up to its first real wait at once, so progress is 1 with no
    // Step.
    poller->StartRoutine(poller->WaitEachFrame());
    EXPECT_EQ(poller->progress, 1);
    EXPECT_EQ(poller->asked, 1);
}

TEST_F(WaitUntilTest, EachFrameTheConditionIsAskedAgainUntilItHolds) {
    poller->StartRoutine(poller->WaitEachFrame());
    // One check at the start and one in each of three frames make 4. The frame after ready is set
    // adds the fifth and last.
    Step(3);
    EXPECT_EQ(poller->asked, 4);
    EXPECT_EQ(poller->progress, 0);
    poller->ready = true;
    Step();
    EXPECT_EQ(poller->progress, 1);
    Step(3);
    EXPECT_EQ(poller->asked, 5) << "asked no more once it held";
}

TEST_F(WaitUntilTest, WithAnIntervalTheConditionIsAskedOncePerIntervalOfGameTime) {
    poller->StartRoutine(poller->WaitEvery(0.1f));
    // Sixty frames are one second, so 0.1 s is six frames: the check at the start plus about ten
    // more. The tolerance of 1 absorbs rounding in the summed frame times.
    Step(60);  // one second: about ten checks after the first
    EXPECT_NEAR(poller->asked, 11, 1);
    const int askedBeforePause = poller->asked;
    GetEngine().Time().timeScale = 0.0f;
    Step(60);
    EXPECT_EQ(poller->asked, askedBeforePause) << "a paused game asks nothing";
    GetEngine().Time().timeScale = 1.0f;
    poller->ready = true;
    // Six frames add up to one interval, enough for the next check to fall due.
    Step(6);
    EXPECT_EQ(poller->progress, 1);
}

TEST_F(WaitUntilTest, ConditionThatThrowsEndsItsRoutineWithAnError) {
    LogCapture log;
    const RoutineHandle handle = poller->StartRoutine(poller->WaitOnBrokenCondition());
    // The exception must not leave Step. It ends this one routine and goes to the log.
    Step(3);
    EXPECT_FALSE(GetEngine().Routines().IsRunning(handle));
    EXPECT_EQ(poller->progress, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "condition broke"));
}

TEST_F(WaitUntilTest, WaitingRoutineStopsWithItsObject) {
    poller->StartRoutine(poller->WaitEachFrame());
    // Deactivated before the condition turns true, so a routine that was still being polled would
    // move progress. The running count shows that it was dropped, not paused.
    poller->GetObject().SetActive(false);
    poller->ready = true;
    Step(2);
    EXPECT_EQ(poller->progress, 0);
    EXPECT_EQ(GetEngine().Routines().RunningCount(), 0u);
}

/// Scene names that are the members' own, and one that is not.
class Gate : public Component {
  public:
    float speed = 0.0f;
    int keys = 0;
    bool opened = false;
};
SB_REGISTER_COMPONENT(Gate) {
    // SB_FIELD takes the scene name from the member's own name. The last field is given its name
    // explicitly, so scenes write isOpen for the member opened.
    type.Field(SB_FIELD(speed)).Field(SB_FIELD(keys)).Field("isOpen", &Gate::opened);
}

class FieldTableTest : public testing::EngineTest {};

TEST_F(FieldTableTest, FieldsNamedAfterTheirMembersReadFromSceneFiles) {
    WriteAsset("scenes/Gate.json", R"({"objects": [{"name": "Gate", "components": [
        {"type": "Gate", "speed": 2.5, "keys": 3, "isOpen": true}]}]})");
    MakeEngine();
    ASSERT_TRUE(GetEngine().LoadScene("Gate"));
    Step();
    const Gate* gate = GetEngine().FindObjectOfType<Gate>();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->speed, 2.5f);
    EXPECT_EQ(gate->keys, 3);
    EXPECT_TRUE(gate->opened);
}

class Other : public Component {};

TEST(TypeRegistryTest, NameTakenTwiceOrTypeRegisteredTwiceIsRefusedNamingBoth) {
    // A local registry keeps these deliberate conflicts out of the program's own one, which is
    // checked at the end.
    TypeRegistry registry;
    // The reference is compared by address after two more calls to Add, so the entry has to stay
    // where it is.
    ComponentType& first = registry.Add("Gate", typeid(Gate));
    registry.Add("Gate", typeid(Other));
    registry.Add("Portal", typeid(Gate));
    EXPECT_EQ(registry.Find("Gate"), &first) << "the first registration stands";
    EXPECT_EQ(registry.Find("Portal"), nullptr);
    ASSERT_EQ(registry.Conflicts().size(), 2u);
    // The message holds full C++ type names, so moving Gate or Other to another namespace changes
    // the expected text.
    EXPECT_NE(registry.Conflicts()[0].find("'Gate' registered for both sb::(anonymous "
                                           "namespace)::Gate and sb::(anonymous namespace)::Other"),
              std::string::npos)
        << registry.Conflicts()[0];
    EXPECT_NE(registry.Conflicts()[1].find("registered twice, as 'Gate' and as 'Portal'"),
              std::string::npos)
        << registry.Conflicts()[1];
    // Add only records a conflict. The exception comes when CheckConflicts is called.
    EXPECT_THROW(registry.CheckConflicts(), std::logic_error);
    EXPECT_NO_THROW(TypeRegistry::Get().CheckConflicts()) << "the program's own types";
}

/// Needs its target from the scene; its spare is optional.
class Turret : public Component {
  public:
    SceneObject* target = nullptr;
    Weak<Component> aim;
    SceneObject* spare = nullptr;
};
SB_REGISTER_COMPONENT(Turret) {
    // Required fields are checked for both kinds of reference, the plain object pointer and the
    // Weak component. The spare may stay null without a warning.
    type.RequiredField(SB_FIELD(target)).RequiredField(SB_FIELD(aim)).Field(SB_FIELD(spare));
}

TEST_F(FieldTableTest, EachRequiredReferenceLeftUnsetIsOneWarningNamingObjectAndField) {
    WriteAsset("scenes/Turrets.json", R"({"objects": [
        {"name": "Base", "children": [{"name": "Turret", "components": [{"type": "Turret"}]}]},
        {"name": "Wired", "components": [{"type": "Turret", "target": "Base", "aim": "Base/Turret"}]}
    ]})");
    MakeEngine();
    // Started before the scene is loaded so that it catches the warnings from loading and from the
    // first frame. The Turret under Base sets neither required field, which gives two warnings;
    // Wired sets both by path and adds none.
    LogCapture log;
    ASSERT_TRUE(GetEngine().LoadScene("Turrets"));
    Step();
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning,
                     "object 'Base/Turret' (Turret): required reference 'target' is not set"));
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "'Base/Turret' (Turret): required reference 'aim'"));
}

}  // namespace
}  // namespace sb
