/*
 * Drives joysticks with simulated pointers and compares the direction they report and where the
 * knob sits. The fixture builds a stick from a 200 x 200 widget with a knob as its handle, so an
 * offset of 100 from the centre is full deflection. Calls made directly on the input are followed
 * by one Step, which lets two fingers act in the same frame. The last test makes an engine of its
 * own to load a scene file with bad values.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "ui_fixture.h"

namespace sb {
namespace {

using testing::UiTest;

class Joysticks : public UiTest {
  protected:
    /// A 200 x 200 joystick with its lower-left corner at (x, 0): radius 100 on both axes.
    Joystick& MakeJoystick(const char* name, float x) {
        SceneObject& o = Widget(name, x, 0, 200, 200);
        o.AddComponent<Image>();
        // 40 wide at 80, so the knob's centre rests on the stick's centre: 80 + 40 / 2 = 100.
        SceneObject& knob = Widget("Knob", 80, 80, 40, 40, &o);
        knob.AddComponent<Image>();
        Joystick& joystick = o.AddComponent<Joystick>();
        joystick.handle = knob.GetComponent<UiRect>();
        return joystick;
    }
};

TEST_F(Joysticks, ReadZeroUntouchedAndFollowTheDragInsideTheUnitCircle) {
    Joystick& stick = MakeJoystick("Move", 0);
    EXPECT_EQ(stick.Direction(), (Vector2{0, 0}));
    // The centre is (100, 100), so x gives (150 - 100) / 100 = 0.5, and the knob moves by the same
    // 50 units, from 80 to 130.
    Down(3, {150, 100});
    EXPECT_FLOAT_EQ(stick.Horizontal(), 0.5f);
    EXPECT_FLOAT_EQ(stick.Vertical(), 0.0f);
    EXPECT_EQ(stick.handle->anchoredPosition, (Vector2{130, 80}));
    Move(3, {100, 500});  // far outside: held at the rim
    EXPECT_FLOAT_EQ(stick.Vertical(), 1.0f);
    EXPECT_TRUE(stick.IsPressed());
    Up(3, {100, 500});
    EXPECT_EQ(stick.Direction(), (Vector2{0, 0}));
    EXPECT_EQ(stick.handle->anchoredPosition, (Vector2{80, 80}));
    EXPECT_FALSE(stick.IsPressed());
}

struct StickCase {
    const char* what;
    float deadZone;
    AxisOptions axes;
    bool snapX, snapY;
    Vector2 drag;  // offset from the centre, as a fraction of the radius
    Vector2 expected;
};

TEST_F(Joysticks, DeadZoneAxesAndSnappingShapeTheValues) {
    // The dead zone must be exceeded, not just reached, and a value past it is not rescaled: 0.3
    // stays 0.3 with a zone of 0.2. An axis that is switched off does not count towards the zone,
    // so a drag of (0.9, 0.4) is 0.4 in vertical mode and stays inside a zone of 0.5. With both
    // axes snapped, a small component beside a large one becomes 0, as in (0.5, -0.1) to (1, 0).
    const StickCase cases[] = {
        {"inside the dead zone", 0.2f, AxisOptions::Both, false, false, {0.1f, 0.1f}, {0, 0}},
        {"on the dead zone's edge", 0.2f, AxisOptions::Both, false, false, {0.2f, 0}, {0, 0}},
        {"past the dead zone", 0.2f, AxisOptions::Both, false, false, {0.3f, 0}, {0.3f, 0}},
        {"horizontal only", 0, AxisOptions::Horizontal, false, false, {0.4f, 0.9f}, {0.4f, 0}},
        {"vertical axis inside the dead zone",
         0.5f,
         AxisOptions::Vertical,
         false,
         false,
         {0.9f, 0.4f},
         {0, 0}},
        {"snapped diagonal", 0, AxisOptions::Both, true, true, {0.3f, 0.25f}, {1, 1}},
        {"snapped near the x axis", 0, AxisOptions::Both, true, true, {0.5f, -0.1f}, {1, 0}},
        {"snapped near the y axis", 0, AxisOptions::Both, true, true, {-0.1f, -0.5f}, {0, -1}},
        {"only x snapped", 0, AxisOptions::Both, true, false, {-0.5f, 0.1f}, {-1, 0.1f}},
        {"snapped on one axis", 0, AxisOptions::Horizontal, true, false, {0.1f, 0.9f}, {1, 0}},
    };
    Joystick& stick = MakeJoystick("Stick", 0);
    for (const StickCase& c : cases) {
        stick.deadZone = c.deadZone;
        stick.axisOptions = c.axes;
        stick.snapX = c.snapX;
        stick.snapY = c.snapY;
        Down(0, Vector2{100, 100} + c.drag * 100.0f);
        EXPECT_NEAR(stick.Horizontal(), c.expected.x, 1e-5f) << c.what;
        EXPECT_NEAR(stick.Vertical(), c.expected.y, 1e-5f) << c.what;
        // Releases the stick so that the next case grabs it anew.
        Up(0, {100, 100});
    }
}

TEST_F(Joysticks, TwoPointersWorkTwoJoysticksEachOwnedByTheOneThatGrabbedIt) {
    Joystick& move = MakeJoystick("Move", 0);
    Joystick& shoot = MakeJoystick("Shoot", 800);
    Input().PointerDown(1, {100, 150});  // both fingers land in the same frame
    Input().PointerDown(2, {850, 100});
    Step();
    EXPECT_FLOAT_EQ(move.Vertical(), 0.5f);
    EXPECT_FLOAT_EQ(shoot.Horizontal(), -0.5f);

    // A third finger on a held joystick does not take it; each finger drags its own.
    Down(3, {100, 20});
    // Finger 3 at (100, 20) would read as -0.8 vertically if it had taken the stick.
    Input().PointerMove(1, {0, 100});
    Input().PointerMove(2, {900, 200});
    Step();
    EXPECT_EQ(move.Direction(), (Vector2{-1, 0}));
    EXPECT_EQ(shoot.Direction(), (Vector2{0, 1}));
    EXPECT_EQ(move.OwnerPointer(), 1);

    // Finger 1 drags across onto the other joystick: it still works its own.
    Move(1, {900, 100});
    // (900, 100) is the centre of Shoot, which would read zero had the finger taken it over;
    // measured from Move it is 800 to the right and is held at 1.
    EXPECT_EQ(shoot.Direction(), (Vector2{0, 1}));
    EXPECT_FLOAT_EQ(move.Horizontal(), 1.0f);

    Up(1, {900, 100});
    EXPECT_EQ(move.Direction(), (Vector2{0, 0}));
    EXPECT_EQ(shoot.Direction(), (Vector2{0, 1}));
    Up(3, {100, 20});
    EXPECT_EQ(move.Direction(), (Vector2{0, 0})) << "the third finger never held it";
}

TEST_F(Joysticks, AHiddenJoystickLetsGoAndReadsZero) {
    Joystick& stick = MakeJoystick("Move", 0);
    Down(0, {200, 100});
    stick.GetObject().SetActive(false);
    // No Step comes between hiding and reading, so the value must drop at once. Showing the stick
    // again does not restore the grab; that takes a new press.
    EXPECT_EQ(stick.Direction(), (Vector2{0, 0}));
    stick.GetObject().SetActive(true);
    Move(0, {200, 150});
    EXPECT_EQ(stick.Direction(), (Vector2{0, 0})) << "the old finger no longer drags it";
    Up(0, {200, 150});
    Down(1, {200, 100});
    EXPECT_FLOAT_EQ(stick.Horizontal(), 1.0f);
}

TEST(JoystickValues, BadSceneValuesAreReplacedWithAWarning) {
    testing::TempFolder folder;
    folder.Write("assets/scenes/Bad.json", R"({"objects": [{"name": "Stick", "components": [
        {"type": "UiRect"}, {"type": "Joystick", "deadZone": 1.5, "handleRange": -2}]}]})");
    EngineConfig config;
    config.assetsFolder = folder.Path() / "assets";
    config.dataFolder = folder.Path() / "data";
    Engine engine(config);
    LogCapture log;
    ASSERT_TRUE(engine.LoadScene("Bad"));
    engine.Frame(0.02f);
    const Joystick* stick = engine.Find("Stick")->GetComponent<Joystick>();
    // A bad value is replaced by a usable one, not pulled to the nearest limit: 1.5 becomes 0 and
    // -2 becomes 1.
    EXPECT_EQ(stick->deadZone, 0.0f);
    EXPECT_EQ(stick->handleRange, 1.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "joystick 'Stick': deadZone"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "handleRange"));
}

}  // namespace
}  // namespace sb
