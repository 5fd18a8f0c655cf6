/*
 * Runs coroutine routines through a real engine, frame by frame, and checks when they wake, what
 * ends them and what a failure leaves behind. The routines of Waiter report through one shared
 * progress counter, so a value that stays put shows a routine that is waiting or gone. SetUp
 * builds the engine and one object holding a Waiter; a test then starts routines on it, advances
 * time with Step and reads the counter or the number of running routines.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "support/test_engine.h"

namespace sb {
namespace {

/// Counts how far its routines got.
class Waiter : public Component {
  public:
    int progress = 0;
    RoutineHandle handle;

    Routine WaitSeconds(float seconds) {
        co_await Wait::Seconds(seconds);
        ++progress;
    }
    Routine CountFrames() {
        for (;;) {
            co_await Wait::NextFrame();
            ++progress;
        }
    }
    Routine DestroyOwnObject() {
        co_await Wait::NextFrame();
        // The object and its component are still used after this call, so the routine relies on
        // destruction being put off until its step is over.
        GetEngine().Destroy(GetObject());
        GetObject().SetActive(false);  // stops this very routine while it runs
        ++progress;
    }
    Routine Throw() {
        co_await Wait::NextFrame();
        // Thrown after a wait, so the exception comes out of a resumption during a frame and not
        // out of StartRoutine.
        throw std::runtime_error("routine broke");
    }
};

class RoutineTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        MakeEngine();
        waiter = &GetEngine().CreateObject("w").AddComponent<Waiter>();
    }
    // Belongs to the engine's object; it dangles once a test has destroyed that object and
    // stepped.
    Waiter* waiter = nullptr;
};

TEST_F(RoutineTest, SecondsCountGameTimeAndFreezeAtTimeScaleZero) {
    waiter->StartRoutine(waiter->WaitSeconds(0.5f));
    Step(29);  // 0.483 s
    EXPECT_EQ(waiter->progress, 0);
    GetEngine().Time().timeScale = 0.0f;
    // At 60 frames a second this is two seconds of real time, four times the wait.
    Step(120);
    EXPECT_EQ(waiter->progress, 0) << "a paused game does not count time";
    GetEngine().Time().timeScale = 1.0f;
    // The 29 frames before the pause still count: this thirtieth one completes 0.5 s.
    Step(1);
    EXPECT_EQ(waiter->progress, 1);
}

TEST_F(RoutineTest, ZeroSecondsStillWaitsForTheNextFrame) {
    waiter->StartRoutine(waiter->WaitSeconds(0.0f));
    EXPECT_EQ(waiter->progress, 0);
    Step(1);
    EXPECT_EQ(waiter->progress, 1);
}

TEST_F(RoutineTest, StopAndDeactivationAndDestructionEndRoutines) {
    const RoutineHandle stopped = waiter->StartRoutine(waiter->CountFrames());
    Step(3);
    EXPECT_EQ(waiter->progress, 3);
    waiter->StopRoutine(stopped);
    waiter->StopRoutine(stopped);  // stopping twice is harmless
    Step(2);
    EXPECT_EQ(waiter->progress, 3);

    waiter->StartRoutine(waiter->CountFrames());
    waiter->GetObject().SetActive(false);
    // No frame passes between the two calls, so even a momentary deactivation must end the routine
    // for good.
    waiter->GetObject().SetActive(true);
    Step(2);
    EXPECT_EQ(waiter->progress, 3) << "deactivation stopped the routine";

    waiter->StartRoutine(waiter->CountFrames());
    // Exactly one: the stopped and the deactivated routine must have left the list too.
    EXPECT_EQ(GetEngine().Routines().RunningCount(), 1u);
    GetEngine().Destroy(waiter->GetObject());
    Step(1);
    EXPECT_EQ(GetEngine().Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, RoutineThatStopsItselfFinishesItsStepSafely) {
    waiter->StartRoutine(waiter->DestroyOwnObject());
    Step(1);
    EXPECT_EQ(GetEngine().Routines().RunningCount(), 0u);
    EXPECT_EQ(GetEngine().ObjectCount(), 0u);
}

TEST_F(RoutineTest, FailingRoutineIsLoggedAndEnds) {
    LogCapture log;
    waiter->StartRoutine(waiter->Throw());
    // The first frame resumes the routine and makes it throw; the second shows that the engine
    // carries on afterwards.
    Step(2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "routine broke"));
    EXPECT_EQ(GetEngine().Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, ManyTimedRoutinesWakeInOrderOfTheirTimes) {
    std::vector<int> order;
    struct Recorder : Component {
        Routine Wake(float s, int id, std::vector<int>* out) {
            co_await Wait::Seconds(s);
            out->push_back(id);
        }
    };
    auto& r = GetEngine().CreateObject("r").AddComponent<Recorder>();
    r.StartRoutine(r.Wake(0.3f, 3, &order));
    r.StartRoutine(r.Wake(0.1f, 1, &order));
    r.StartRoutine(r.Wake(0.2f, 2, &order));
    r.StartRoutine(r.Wake(0.1f, 4, &order));  // same time: in the order they began
    // Half a second, past the longest wait, so the routines finish writing while order is still
    // alive.
    Step(30);
    EXPECT_EQ(order, (std::vector<int>{1, 4, 2, 3}));
}

}  // namespace
}  // namespace sb
