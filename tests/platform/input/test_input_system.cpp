#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/input/input_system.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "platform/ui/panel.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_fixture.h"
#include "platform/ui/ui_system.h"

namespace sb {
namespace {

using testing::UiTest;

/// Records, in its Update, whether the F key went down, is held or went up this frame.
class KeyWatcher : public Component {
  public:
    std::string frames;
    void Update() override {
        const InputSystem& input = GetEngine().Service<InputSystem>();
        frames += input.GetKeyDown(Key::F) ? 'D' : input.GetKey(Key::F) ? 'h' : '.';
        if (input.GetKeyUp(Key::F)) frames += 'U';
    }
};

class Keys : public UiTest {};

TEST_F(Keys, KeyDownIsTrueOnlyInTheFrameTheKeyWentDown) {
    KeyWatcher& watcher = GetEngine().CreateObject("Watcher").AddComponent<KeyWatcher>();
    Step();
    Input().KeyDown(Key::F);
    Step(3);
    Input().KeyDown(Key::F);  // a repeat while held is no new press
    Step();
    Input().KeyUp(Key::F);
    Step();
    Input().KeyDown(Key::F);  // a tap shorter than a frame still counts once
    Input().KeyUp(Key::F);
    Step(2);
    EXPECT_EQ(watcher.frames, ".Dhhh.UDU.");
}

TEST(KeyNames, EveryKeyHasItsOwnNameAndTheNameLeadsBack) {
    for (int k = 0; k < kKeyCount; ++k) {
        const Key key = static_cast<Key>(k);
        ASSERT_FALSE(KeyName(key).empty()) << k;
        EXPECT_EQ(KeyFromName(KeyName(key)), key) << KeyName(key);
    }
    EXPECT_EQ(KeyName(Key::GamepadDpadRight), "GamepadDpadRight");  // the table's last row
    EXPECT_EQ(KeyFromName("f"), std::nullopt);
}

TEST_F(Keys, BadKeysAreIgnored) {
    Input().KeyDown(Key::None);
    Input().KeyDown(static_cast<Key>(9999));
    Step();
    EXPECT_FALSE(Input().GetKeyDown(Key::None));
    EXPECT_FALSE(Input().GetKey(static_cast<Key>(9999)));
}

TEST_F(Keys, ShortcutKeysPressShownInteractableButtonsAsATapWould) {
    SceneObject& reloadObject = Widget("Reload", 0, 0, 100, 100);
    Button& reload = reloadObject.AddComponent<Button>();
    reload.shortcutKeys = {Key::R, Key::GamepadX};
    Button& hidden = Widget("Pause", 200, 0, 100, 100).AddComponent<Button>();
    hidden.shortcutKeys = {Key::R};
    hidden.GetObject().SetActive(false);
    int reloads = 0;
    int pauses = 0;
    reload.onClick.AddListener([&] { ++reloads; });
    hidden.onClick.AddListener([&] { ++pauses; });

    Input().KeyDown(Key::R);
    Step();
    Input().KeyUp(Key::R);
    Input().KeyDown(Key::GamepadX);
    Step();
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(pauses, 0);

    reload.interactable = false;
    Input().KeyUp(Key::GamepadX);
    Input().KeyDown(Key::R);
    Step();
    EXPECT_EQ(reloads, 2);
}

// A key that stacked screens both bind (a panel's Close and the menu's Resume under it, both
// Escape) works only the uppermost: on a higher canvas, else later in its canvas's drawing.
TEST_F(Keys, AKeyTwoScreensBindWorksOnlyTheUppermost) {
    Button& resume = Widget("Resume", 0, 0, 100, 100).AddComponent<Button>();
    SceneObject& panel = GetEngine().CreateObject("Settings");
    panel.AddComponent<Canvas>().sortingOrder = 5;
    Button& close = Widget("Close", 0, 0, 100, 100, &panel).AddComponent<Button>();
    // An alert over the menu on the menu's own canvas: drawn later, found later.
    SceneObject& alert = Widget("Alert", 0, 0, 1000, 500);
    Button& cancel = Widget("Cancel", 0, 0, 100, 100, &alert).AddComponent<Button>();
    std::string clicks;
    for (auto [button, mark] : {std::pair{&resume, 'r'}, {&close, 'c'}, {&cancel, 'a'}}) {
        button->shortcutKeys = {Key::Escape};
        button->onClick.AddListener([&clicks, mark = mark] { clicks += mark; });
    }
    const auto escape = [&] {
        Input().KeyDown(Key::Escape);
        Input().KeyUp(Key::Escape);
        Step();
    };
    escape();
    panel.SetActive(false);
    escape();
    alert.SetActive(false);
    escape();
    EXPECT_EQ(clicks, "car");
}

// A modal screen's shade keeps the keys of the buttons under it as it keeps their taps: with
// the pause menu up, the fight's switch button (Q, Tab) is not pressed, and Tab moves the
// menu's focus instead. Its flag decides, not its shape: a plain full-screen picture does not.
TEST_F(Keys, AShadeKeepsTheKeysOfTheButtonsDrawnUnderIt) {
    Button& weapon = Widget("Switch", 0, 0, 100, 100).AddComponent<Button>();
    weapon.shortcutKeys = {Key::Q, Key::Tab};
    int switches = 0;
    weapon.onClick.AddListener([&] { ++switches; });
    SceneObject& menu = GetEngine().CreateObject("Menu");
    menu.AddComponent<Canvas>().sortingOrder = 5;
    SceneObject& shadeObject = Widget("Shade", 0, 0, 1000, 500, &menu);
    Panel& shade = shadeObject.AddComponent<Panel>();
    shade.color = {0, 0, 0, 0.6f};
    shade.SetShade(true);
    Button& resume = Widget("Resume", 400, 200, 200, 100, &shadeObject).AddComponent<Button>();
    const auto press = [&](Key key) {
        Input().KeyDown(key);
        Input().KeyUp(key);
        Step();
    };

    press(Key::Q);
    press(Key::Tab);
    EXPECT_EQ(switches, 0);
    EXPECT_EQ(GetEngine().Service<UiSystem>().Focus().Focused(), &resume);

    // A second screen's shade over the menu (the settings) covers the menu's own buttons.
    resume.shortcutKeys = {Key::Space};
    int resumes = 0;
    resume.onClick.AddListener([&] { ++resumes; });
    SceneObject& settings = GetEngine().CreateObject("Settings");
    settings.AddComponent<Canvas>().sortingOrder = 6;
    Panel& backdrop = Widget("Backdrop", 0, 0, 1000, 500, &settings).AddComponent<Panel>();
    backdrop.shade = true;  // the field alone, set on a live panel, is enough
    press(Key::Space);
    EXPECT_EQ(resumes, 0);
    settings.SetActive(false);
    press(Key::Space);
    EXPECT_EQ(resumes, 1);

    shade.SetShade(false);
    press(Key::Q);
    EXPECT_EQ(switches, 1);
    shade.SetShade(true);
    menu.SetActive(false);
    press(Key::Q);
    EXPECT_EQ(switches, 2);
}

TEST_F(Keys, DirectPressesClickWhatIsShownByTheTimeTheyApply) {
    Button& button = Widget("Continue", 0, 0, 100, 100).AddComponent<Button>();
    Toggle& toggle = Widget("Music", 200, 0, 100, 100).AddComponent<Toggle>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    Input().PressButton(button.GetObject());
    Input().PressButton(toggle.GetObject());
    EXPECT_EQ(clicks, 0);
    Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(toggle.isOn);

    Input().PressButton(button.GetObject());
    button.GetObject().SetActive(false);
    SceneObject& doomed = Widget("Doomed", 400, 0, 10, 10);
    doomed.AddComponent<Button>();
    Input().PressButton(doomed);
    GetEngine().Destroy(doomed);
    Step(2);
    EXPECT_EQ(clicks, 1);
}

class JoystickFeeds : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        SceneObject& o = Widget("Move", 0, 0, 200, 200);
        o.AddComponent<Image>();
        stick_ = &o.AddComponent<Joystick>();
        stick_->upKey = Key::W;
        stick_->leftKey = Key::A;
        stick_->downKey = Key::S;
        stick_->rightKey = Key::D;
        stick_->gamepadStick = GamepadStick::Left;
    }
    Joystick* stick_ = nullptr;
};

TEST_F(JoystickFeeds, KeysPushTheJoystickAndADiagonalIsAsLongAsAStraightPush) {
    Input().KeyDown(Key::W);
    Step();
    EXPECT_EQ(stick_->Direction(), (Vector2{0, 1}));
    Input().KeyDown(Key::D);
    Step();
    EXPECT_NEAR(stick_->Horizontal(), std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(stick_->Vertical(), std::sqrt(0.5f), 1e-6f);
    Input().KeyDown(Key::S);  // up and down cancel
    Step();
    EXPECT_EQ(stick_->Direction(), (Vector2{1, 0}));
    Input().KeyUp(Key::W);
    Input().KeyUp(Key::S);
    Input().KeyUp(Key::D);
    Step();
    EXPECT_EQ(stick_->Direction(), (Vector2{0, 0}));
}

TEST_F(JoystickFeeds, TurningKeysAimInAnyDirection) {
    stick_->keyTurnSpeed = 240.0f;  // 4 degrees a frame
    const auto angle = [this] {
        return std::atan2(stick_->Vertical(), stick_->Horizontal()) * kRadiansToDegrees;
    };
    Input().KeyDown(Key::D);
    Step();
    EXPECT_EQ(stick_->Direction(), (Vector2{1, 0})) << "a first key aims at once";

    Input().KeyDown(Key::W);
    Step(5);
    EXPECT_NEAR(angle(), 20.0f, 0.1f) << "a second key turns the aim toward the diagonal";
    Input().KeyUp(Key::W);
    Step(30);
    EXPECT_NEAR(angle(), 20.0f, 0.1f) << "letting go of it holds the aim there";
    EXPECT_NEAR(stick_->Direction().Magnitude(), 1.0f, 1e-5f);

    Input().KeyDown(Key::W);
    Step(30);
    EXPECT_NEAR(angle(), 45.0f, 0.1f);
    Input().KeyUp(Key::W);
    Step(5);
    EXPECT_NEAR(angle(), 25.0f, 0.1f) << "from the full diagonal it turns back";

    Input().KeyUp(Key::D);
    Input().KeyDown(Key::A);
    Step();
    EXPECT_EQ(stick_->Direction(), (Vector2{-1, 0})) << "a reversal is made at once";
    Input().KeyUp(Key::A);
    Step();
    EXPECT_EQ(stick_->Direction(), (Vector2{0, 0}));
}

TEST_F(JoystickFeeds, APointerWinsOverCodeOverKeysOverTheGamepad) {
    Input().SetGamepadStick(GamepadStick::Left, {0.0f, -0.5f});
    Step();
    EXPECT_EQ(stick_->Direction(), (Vector2{0, -0.5f}));
    Input().KeyDown(Key::A);
    Step();
    EXPECT_EQ(stick_->Direction(), (Vector2{-1, 0}));
    Input().SetJoystick(*stick_, {0.25f, 0.0f});
    Step();
    EXPECT_EQ(stick_->Direction(), (Vector2{0.25f, 0}));
    Input().PointerDown(0, {100, 200});
    Step();
    EXPECT_EQ(stick_->Direction(), (Vector2{0, 1}));

    Input().PointerUp(0, {100, 200});
    Step();
    EXPECT_EQ(stick_->Direction(), (Vector2{0.25f, 0}));
    Input().SetJoystick(*stick_, {});
    Step();
    EXPECT_EQ(stick_->Direction(), (Vector2{-1, 0}));
    Input().ReleaseAll();
    Step();
    EXPECT_EQ(stick_->Direction(), (Vector2{0, 0}));
    EXPECT_FALSE(Input().GetKey(Key::A));
}

TEST_F(JoystickFeeds, OnlyTheJoysticksShownNowAreFedAsTheyComeAndGo) {
    SceneObject& other = Widget("Other", 300, 0, 200, 200);
    Joystick& second = other.AddComponent<Joystick>();
    second.upKey = Key::W;
    Input().KeyDown(Key::W);
    Input().SetJoystick(*stick_, {0.5f, 0.0f});
    Step();
    EXPECT_EQ(second.Direction(), (Vector2{0, 1}));

    stick_->SetEnabled(false);
    Step(2);
    EXPECT_EQ(stick_->Direction(), (Vector2{0, 0})) << "a hidden stick is fed nothing";
    EXPECT_EQ(second.Direction(), (Vector2{0, 1}));

    GetEngine().Destroy(other);
    Step(2);  // the destroyed stick must be out of the list before it goes

    // Code that sends the value it sent before the stick was hidden holds it again.
    stick_->SetEnabled(true);
    Input().SetJoystick(*stick_, {0.5f, 0.0f});
    Step();
    EXPECT_EQ(stick_->Direction(), (Vector2{0.5f, 0}));
    Input().SetJoystick(*stick_, {});
    Step();
    EXPECT_EQ(stick_->Direction(), (Vector2{0, 1})) << "the held key reaches it once shown";
}

TEST_F(JoystickFeeds, ALostFingerLetsTheJoystickGo) {
    Input().PointerDown(7, {200, 100});
    Step();
    EXPECT_TRUE(stick_->IsPressed());
    Input().PointerLeave(7);
    Step();
    EXPECT_FALSE(stick_->IsPressed());
    EXPECT_EQ(stick_->Direction(), (Vector2{0, 0}));
}

/// Asks for a service the first time the engine walks the services after the update.
class LateMaker : public EngineService {
  public:
    explicit LateMaker(Engine& engine) : EngineService(engine, ServiceRank::kGame) {}
    void AfterUpdate() override { GetEngine().Service<InputSystem>(); }
};

TEST(ServicesMadeMidFrame, AServiceMadeWhileTheEngineWalksItsServicesIsSafe) {
    testing::TempFolder folder;
    EngineConfig config;
    config.assetsFolder = folder.Path();
    config.dataFolder = folder.Path() / "data";
    Engine engine(config);
    engine.Service<LateMaker>();
    for (int i = 0; i < 3; ++i) engine.Frame(1.0f / 60.0f);
    EXPECT_NE(engine.FindService<UiSystem>(), nullptr);
}

}  // namespace
}  // namespace sb
