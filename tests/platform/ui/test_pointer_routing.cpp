/*
 * Checks which object a pointer reaches, the order of the events it causes and how buttons turn
 * them into clicks. Routing tests place probes that append their events to one shared list, or ask
 * the UI system which handler lies at a point. Button tests count the calls of click listeners,
 * among them some that remove a listener, hide the button or throw. Pointer input waits on the
 * input system for the next frame, so a test that calls it directly must Step before it looks for
 * the effect.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "ui_fixture.h"

namespace sb {
namespace {

using testing::UiTest;

// Shared by the probes of a test and outlives the fixture, so SetUp clears it; an old entry would
// break the exact comparisons.
std::vector<std::string> seen;

/// Writes every pointer event it gets as "Name:kind".
class PointerProbe : public Component, public PointerHandler {
  public:
    void OnPointerEnter(const PointerEvent&) override { Note("enter"); }
    void OnPointerExit(const PointerEvent&) override { Note("exit"); }
    void OnPointerDown(const PointerEvent&) override { Note("down"); }
    void OnDrag(const PointerEvent&) override { Note("drag"); }
    void OnPointerUp(const PointerEvent&) override { Note("up"); }
    void OnPointerClick(const PointerEvent&) override { Note("click"); }

  private:
    void Note(const char* kind) { seen.push_back(GetObject().name + ":" + kind); }
};

class PointerRouting : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        seen.clear();
    }
    SceneObject& Probe(const std::string& name, float x, float y, float w, float h,
                       SceneObject* parent = nullptr) {
        SceneObject& o = Widget(name, x, y, w, h, parent);
        o.AddComponent<PointerProbe>();
        return o;
    }
    std::string Hit(Vector2 p) {
        SceneObject* o = GetEngine().Service<UiSystem>().HandlerAt(p);
        return o ? o->name : "-";
    }
};

TEST_F(PointerRouting, TheTopmostLiveWidgetGetsThePointer) {
    SceneObject& back = Probe("Back", 0, 0, 200, 200);
    SceneObject& child = Probe("Child", 50, 50, 50, 50, &back);
    SceneObject& later = Probe("Later", 150, 150, 100, 100);
    EXPECT_EQ(Hit({10, 10}), "Back");
    EXPECT_EQ(Hit({60, 60}), "Child");    // children over their parent
    EXPECT_EQ(Hit({160, 160}), "Later");  // later siblings over earlier ones
    EXPECT_EQ(Hit({500, 400}), "-");

    later.SetActive(false);
    EXPECT_EQ(Hit({160, 160}), "Back");
    // Only the component is turned off: the object stays active, yet the search passes it over and
    // falls to the parent below.
    child.GetComponent<PointerProbe>()->SetEnabled(false);
    EXPECT_EQ(Hit({60, 60}), "Back");

    // A graphic blocks what lies under it unless it is no raycast target; text over a
    // handler passes its pointers on to the handler.
    SceneObject& overlay = Widget("Overlay", 0, 0, 1000, 500);
    // The shade covers the canvas without a handler of its own, so the answer is nothing, not the
    // widget beneath.
    Image& shade = overlay.AddComponent<Image>();
    EXPECT_EQ(Hit({10, 10}), "-");
    shade.raycastTarget = false;
    EXPECT_EQ(Hit({10, 10}), "Back");
    Widget("Label", 0, 0, 200, 200, &back).AddComponent<Text>();
    EXPECT_EQ(Hit({10, 10}), "Back");

    // Canvases by sorting order: a higher one gets pointers first.
    SceneObject& top = GetEngine().CreateObject("Top");
    top.AddComponent<Canvas>().referenceResolution = {1000, 500};
    Probe("Popup", 0, 0, 100, 100, &top);
    // The fixture's canvas sorts between -1 and 1, so the popup goes from under Back to over it
    // without being moved.
    top.GetComponent<Canvas>()->sortingOrder = -1;
    EXPECT_EQ(Hit({10, 10}), "Back");
    top.GetComponent<Canvas>()->sortingOrder = 1;
    EXPECT_EQ(Hit({10, 10}), "Popup");
}

TEST_F(PointerRouting, EventsFollowThePointerAndAClickNeedsTheUpOverTheSameObject) {
    Probe("A", 0, 0, 100, 100);
    Probe("B", 200, 0, 100, 100);
    Move(0, {50, 50});
    Down(0, {50, 50});
    Move(0, {250, 50});  // dragged off A onto B
    Up(0, {250, 50});
    // Enter and exit follow what lies under the pointer, but drag and up go to A, which took the
    // down. Hover is brought up to date before the drag, so the exit and enter come first. No
    // click follows, as the up fell on B.
    EXPECT_EQ(seen, (std::vector<std::string>{"A:enter", "A:down", "A:exit", "B:enter", "A:drag",
                                              "A:up"}));
    seen.clear();
    // The pointer still hovers over B from the first part, so no second enter is seen.
    Down(0, {250, 50});
    Up(0, {250, 50});
    Input().PointerLeave(0);
    Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"B:down", "B:up", "B:click", "B:exit"}));
}

TEST_F(PointerRouting, PointerInputWaitsForTheNextFrame) {
    Probe("A", 0, 0, 100, 100);
    // No Move comes before the press, so the frame must send the enter itself, ahead of the down.
    Input().PointerDown(0, {50, 50});
    EXPECT_TRUE(seen.empty());
    Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"A:enter", "A:down"}));
}

class ButtonClicks : public UiTest {
  protected:
    Button& MakeButton(const std::string& name, float x) {
        SceneObject& o = Widget(name, x, 0, 100, 100);
        o.AddComponent<Image>();
        return o.AddComponent<Button>();
    }
};

TEST_F(ButtonClicks, AListenerThatRemovesItselfDuringTheClickLeavesTheOthersRunning) {
    // The tutorial's pattern: a prompt adds a listener that ends the prompt and removes
    // itself, beside the button's own action.
    Button& reload = MakeButton("Reload", 0);
    int reloads = 0;
    int promptEnds = 0;
    reload.onClick.AddListener([&] { ++reloads; });
    // Declared first so the lambda can capture it by reference: the id is known only once
    // AddListener returns, and the click reads it later.
    ListenerId endPrompt;
    endPrompt = reload.onClick.AddListener([&] {
        ++promptEnds;
        reload.onClick.RemoveListener(endPrompt);
    });
    int after = 0;
    reload.onClick.AddListener([&] { ++after; });

    Tap({50, 50});
    Tap({50, 50});
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(promptEnds, 1);
    EXPECT_EQ(after, 2);
}

TEST_F(ButtonClicks, AListenerRemovedByAnEarlierOneInTheSameClickDoesNotRun) {
    Button& button = MakeButton("Button", 0);
    int second = 0;
    ListenerId secondId;
    // The removal must act on the round of calls in progress, not just from the next click on.
    button.onClick.AddListener([&] { button.onClick.RemoveListener(secondId); });
    secondId = button.onClick.AddListener([&] { ++second; });
    Tap({50, 50});
    EXPECT_EQ(second, 0);
}

TEST_F(ButtonClicks, OnlyInteractableShownButtonsClickAndTheirStateIsKeptForDrawing) {
    Button& button = MakeButton("Button", 0);
    Button& under = MakeButton("Under", 0);  // later sibling: on top
    int clicks = 0;
    int underClicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    under.onClick.AddListener([&] { ++underClicks; });

    under.interactable = false;
    Move(0, {50, 50});
    EXPECT_EQ(under.State(), SelectionState::Disabled);
    Tap({50, 50});
    EXPECT_EQ(underClicks + clicks, 0) << "a disabled button still blocks";

    under.GetObject().SetActive(false);
    Move(0, {50, 51});
    EXPECT_EQ(button.State(), SelectionState::Highlighted);
    Down(0, {50, 51});
    EXPECT_EQ(button.State(), SelectionState::Pressed);
    Up(0, {50, 51});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.State(), SelectionState::Highlighted);

    button.SetEnabled(false);
    Tap({50, 50});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonClicks, ListenersThatHideTheButtonOrThrowStopNothingElse) {
    Button& button = MakeButton("Button", 0);
    Button& other = MakeButton("Other", 200);
    int otherClicks = 0;
    // Hiding the button does not cut its own click short: the next listener still runs, as the
    // logged text of its exception shows.
    button.onClick.AddListener([&] { button.GetObject().SetActive(false); });
    button.onClick.AddListener([] { throw std::runtime_error("boom"); });
    other.onClick.AddListener([&] { ++otherClicks; });
    LogCapture log;
    // Both taps are handled in one frame, so the exception from the first must not stop the
    // pointer that comes after it.
    Input().PointerDown(0, {50, 50});
    Input().PointerUp(0, {50, 50});
    Input().PointerDown(1, {250, 50});
    Input().PointerUp(1, {250, 50});
    Step();
    EXPECT_FALSE(button.GetObject().ActiveSelf());
    EXPECT_EQ(otherClicks, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
}

}  // namespace
}  // namespace sb
