/*
 * Checks the rectangles that UiRect and LayoutGroup work out against numbers done by hand. Widgets
 * come from the shared fixture, which anchors them to their parent's lower-left corner on a 1000 x
 * 500 canvas, so an expected rectangle is the parent's corner plus the given offsets. Areas that
 * follow from anchors alone are read straight away. Those set by a layout group are read after a
 * Step, because the group places its children during the frame.
 */
#include <gtest/gtest.h>

#include "platform/ui/layout_group.h"
#include "platform/ui/ui_rect.h"
#include "ui_fixture.h"

namespace sb {
namespace {

using testing::UiTest;

struct RectCase {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expected;
};

class UiRectLayout : public UiTest {};

// In the stretched case the anchors span the parent's 200 x 100, sizeDelta takes off 20 and 10,
// and the middle pivot shares the loss between opposite sides: 110 to 290 and 55 to 145.
TEST_F(UiRectLayout, AnchorsPivotAndSizePlaceTheRectangleInItsParent) {
    // Inside a parent covering [100, 300] x [50, 150].
    const RectCase cases[] = {
        {"centred point anchor",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {40, 20},
         {{180, 90}, {220, 110}}},
        {"pivot at the lower left",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {10, 5},
         {40, 20},
         {{210, 105}, {250, 125}}},
        {"upper-right corner, pivot upper right",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {40, 20},
         {{250, 120}, {290, 140}}},
        {"stretched with a margin",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -10},
         {{110, 55}, {290, 145}}},
        {"stretched across, fixed height at the bottom",
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {0, 0},
         {0, 30},
         {{100, 50}, {300, 80}}},
    };
    SceneObject& parent = Widget("Parent", 100, 50, 200, 100);
    for (const RectCase& c : cases) {
        SceneObject& child = GetEngine().CreateObject(c.what, &parent.GetTransform());
        UiRect& rect = child.AddComponent<UiRect>();
        rect.anchorMin = c.anchorMin;
        rect.anchorMax = c.anchorMax;
        rect.pivot = c.pivot;
        rect.anchoredPosition = c.anchoredPosition;
        rect.sizeDelta = c.sizeDelta;
        EXPECT_EQ(rect.Area(), c.expected) << c.what;
    }
}

TEST_F(UiRectLayout, PlainObjectsTakeTheirParentsRectangleAndCanvasesTheirResolution) {
    SceneObject& panel = Widget("Panel", 100, 50, 200, 100);
    // Group gets no UiRect, so its area is the panel's, and Inner is placed from the panel's
    // corner: 100 + 10 and 50 + 10.
    SceneObject& group = GetEngine().CreateObject("Group", &panel.GetTransform());
    SceneObject& inner = Widget("Inner", 10, 10, 20, 20, &group);
    EXPECT_EQ(UiRect::AreaOf(*canvasObject_), (Rect{{0, 0}, {1000, 500}}));
    EXPECT_EQ(UiRect::AreaOf(group), (Rect{{100, 50}, {300, 150}}));
    EXPECT_EQ(UiRect::AreaOf(inner), (Rect{{110, 60}, {130, 80}}));
}

TEST_F(UiRectLayout, ALayoutGroupStacksItsShownChildrenInOrder) {
    SceneObject& grid = Widget("Messages", 100, 100, 300, 400);
    LayoutGroup& layout = grid.AddComponent<LayoutGroup>();
    layout.spacing = 10;
    layout.padding = 5;
    SceneObject& first = Widget("First", 0, 0, 50, 40, &grid);
    SceneObject& hidden = Widget("Hidden", 0, 0, 50, 40, &grid);
    hidden.SetActive(false);
    SceneObject& second = Widget("Second", 0, 0, 50, 60, &grid);
    Step();
    // The grid's top is 500: 5 of padding puts First at 455 to 495, and 10 of spacing starts
    // Second at 445. Hidden takes up neither height nor spacing.
    EXPECT_EQ(UiRect::AreaOf(first), (Rect{{105, 455}, {395, 495}}));
    EXPECT_EQ(UiRect::AreaOf(second), (Rect{{105, 385}, {395, 445}}));

    layout.direction = LayoutDirection::Horizontal;
    // Without expanding, the children keep their own sizes: First ends at 105 + 50 = 155, and 10
    // of spacing starts Second at 165. Both tops stay at 495.
    layout.expandAcross = false;
    first.GetComponent<UiRect>()->sizeDelta = {50, 40};
    second.GetComponent<UiRect>()->sizeDelta = {70, 60};
    Step();
    EXPECT_EQ(UiRect::AreaOf(first), (Rect{{105, 455}, {155, 495}}));
    EXPECT_EQ(UiRect::AreaOf(second), (Rect{{165, 435}, {235, 495}}));
}

}  // namespace
}  // namespace sb
