// Each kind of input a player may bring (touch, mouse, keyboard alone, gamepad) works every
// screen on the story's way, through the window back end: SDL events pushed into SDL's queue
// under the dummy video driver, read by the game as a window would read them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/upgrade_bench.h"
#include "frontend/player_menu.h"
#include "frontend/story_lobby_controller.h"
#include "input_person.h"
#include "level/dialog_manager.h"
#include "level/doorway.h"
#include "level/level_controller.h"
#include "level/tutorial.h"
#include "platform/core/engine.h"
#include "platform/core/preference_store.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_test_support.h"
#include "platform/ui/button.h"
#include "platform/ui/focus_navigator.h"
#include "platform/ui/joystick.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_system.h"
#include "player/player_controller.h"
#include "state/global_controller.h"
#include "support/test_engine.h"

namespace sb {
namespace {

using testing::InputKind;
using testing::InputPerson;

/// The game in an offscreen window, worked by one person of the kind Kind() says.
class GameInWindow : public ::testing::Test {
  protected:
    virtual InputKind Kind() const = 0;
    void SetUp() override {
        testing::UseHeadlessSdlDrivers();
        engine_ = std::make_unique<Engine>(testing::GameAssetsConfig(folder_.Path()));
        WindowSettings settings;
        settings.offscreen = true;
        std::string error;
        ASSERT_TRUE(engine_->Service<SdlBackend>().Open(settings, &error, false)) << error;
        person_ = std::make_unique<InputPerson>(*engine_, Kind());
    }
    void TearDown() override { person_.reset(); }

    Engine& Game() { return *engine_; }
    InputPerson& Person() { return *person_; }

    /// Runs frames until `done` holds (true) or `seconds` of game time have gone by (false).
    bool RunUntil(const std::function<bool()>& done, double seconds, float dt = 1.0f / 60.0f) {
        for (double t = 0; t < seconds; t += dt) {
            if (done()) return true;
            Game().Frame(dt);
        }
        return done();
    }
    bool SceneIs(const std::string& name) {
        return RunUntil([&] { return Game().ActiveSceneName() == name; }, 5.0);
    }
    void Start(const std::string& scene) {
        ASSERT_TRUE(Game().LoadScene(scene));
        ASSERT_TRUE(SceneIs(scene));
    }
    SceneObject& Object(const std::string& path) {
        SceneObject* object = Game().Find(path);
        if (!object) throw std::runtime_error("no object " + path);
        return *object;
    }
    bool Shown(const std::string& path) {
        const SceneObject* object = Game().Find(path);
        return object && object->ActiveInHierarchy();
    }

    /// Works the button at `path` and checks that it, and no other button, was clicked.
    void Press(const std::string& path) {
        SceneObject* target = Game().Find(path);
        ASSERT_NE(target, nullptr) << path;
        Press(*target);
    }
    void Press(SceneObject& object) {
        SceneObject* target = &object;
        const std::string path = object.Path();
        ASSERT_TRUE(target->ActiveInHierarchy()) << path << " is not shown";
        // The press may end the scene, and the object with it.
        const bool isButton = target->GetComponent<Button>() != nullptr;
        const std::string name = target->name;
        std::string why;
        bool reached = false;
        const std::map<std::string, int> clicks =
            ClicksDuring([&] { reached = Person().Press(*target, &why); });
        ASSERT_TRUE(reached) << path << ": " << why;
        if (!isButton) return;
        const std::map<std::string, int> expected{{name, 1}};
        EXPECT_EQ(clicks, expected) << path;
    }
    /// The way back (Escape, the pad's back button) presses the button at `path` and no other.
    void Back(const std::string& path) {
        SceneObject* target = Game().Find(path);
        ASSERT_TRUE(target && target->ActiveInHierarchy()) << path << " is not shown";
        const std::map<std::string, int> expected{{target->name, 1}};
        EXPECT_EQ(ClicksDuring([&] { Person().Back(padBack_); }), expected) << path;
    }
    /// The buttons clicked while `act` runs, by name.
    std::map<std::string, int> ClicksDuring(const std::function<void()>& act) {
        std::map<std::string, int> clicks;
        std::vector<std::pair<Weak<Button>, ListenerId>> listening;
        for (Button* button : Game().FindObjectsOfType<Button>()) {
            const std::string clicked = button->GetObject().name;
            listening.emplace_back(
                Weak<Button>(button),
                button->onClick.AddListener([&clicks, clicked] { ++clicks[clicked]; }));
        }
        act();
        for (auto& [button, id] : listening) {
            if (Button* b = button.Get()) b->onClick.RemoveListener(id);
        }
        return clicks;
    }

    static SceneObject& PanelPart(const UpgradeBench& bench, const std::string& name) {
        Transform* part = bench.UpgradeUI->GetTransform().Find("Window/" + name);
        if (!part) throw std::runtime_error("no bench panel part " + name);
        return part->GetObject();
    }
    LevelController& Level() { return *Game().FindObjectOfType<LevelController>(); }
    PlayerController& Player() { return *Game().FindObjectOfType<PlayerController>(); }
    Joystick& Stick(const std::string& name) {
        return *Object("Player/HUD/" + name + " Joystick").GetComponent<Joystick>();
    }
    void PutPlayerAt(Vector2 position) {
        SceneObject& player = Player().GetObject();
        player.GetTransform().SetPosition({position.x, position.y, 0});
        if (auto* body = player.GetComponent<Rigidbody2D>()) body->MovePosition(position);
        Game().Frame(1.0f / 60.0f);
    }
    /// Answers every page of the dialogue box with its Continue button.
    void ReadDialogue() {
        const auto* dialogue = Game().FindObjectOfType<DialogManager>();
        ASSERT_NE(dialogue, nullptr);
        for (int page = 0; page < 8 && dialogue->IsOpen(); ++page) {
            RunUntil([] { return false; }, 0.5);
            Press("Dialogue Box/Panel/Continue");
        }
        EXPECT_FALSE(dialogue->IsOpen());
    }
    /// Waits for the level's start and reads its opening dialogue.
    void BeginLevel() {
        auto* dialogue = Game().FindObjectOfType<DialogManager>();
        const auto talking = [dialogue] { return dialogue && dialogue->IsOpen(); };
        ASSERT_TRUE(RunUntil([&] { return Level().levelStarted || talking(); }, 5.0));
        // The dialogue holds the fight back while it is open.
        RunUntil(talking, 1.0);
        if (talking()) ReadDialogue();
        ASSERT_TRUE(RunUntil([&] { return Level().levelStarted; }, 2.0));
    }
    /// The player falls; the failed screen comes up.
    void Die() {
        Player().GetObject().SendMessage("TakeDamage", 100000.0f);
        ASSERT_TRUE(RunUntil([&] { return Shown("LevelController/Screen/Failed/Panel"); }, 5.0));
    }

    testing::TempFolder folder_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<InputPerson> person_;
    /// The pad's buttons for the way back and for the pause.
    SDL_GameControllerButton padBack_ = SDL_CONTROLLER_BUTTON_B;
    SDL_GameControllerButton padPause_ = SDL_CONTROLLER_BUTTON_START;
};

class InputKinds : public GameInWindow, public ::testing::WithParamInterface<InputKind> {
  protected:
    InputKind Kind() const override { return GetParam(); }
};

// The main menu, the lobby and the difficulty screen start a story; World1_1's opening video is
// skipped, the tutorial question answered, and the first prompt ends when the player moves.
TEST_P(InputKinds, TheMenusStartAStoryAndTheTutorialFollowsThePlayer) {
    Start("MainSelection");
    RunUntil([] { return false; }, 0.5);
    Press("Menu/Story");
    ASSERT_TRUE(SceneIs("StoryLobby"));
    const auto* lobby = Game().FindObjectOfType<StoryLobbyController>();
    ASSERT_TRUE(RunUntil([&] { return !lobby->currentlvl.empty(); }, 3.0));
    Press("StoryLobby/Panel/Buttons/Start");
    RunUntil([] { return false; }, 0.3);
    if (Shown("StoryLobby/Alert")) Press("StoryLobby/Alert/Continue");
    ASSERT_TRUE(RunUntil([&] { return Shown("StoryLobby/Difficulty/Hard"); }, 2.0));
    Press("StoryLobby/Difficulty/Hard");
    EXPECT_TRUE(Object("StoryLobby/Difficulty/Hard").GetComponent<Toggle>()->isOn);
    Press("StoryLobby/Difficulty/Confirm");
    ASSERT_TRUE(SceneIs("World1_1"));
    EXPECT_EQ(GlobalController::SaveRecord()->difficulty, 2);

    // The opening video, skipped; then the question.
    ASSERT_TRUE(RunUntil([&] { return Shown("Video Opening/Skip"); }, 3.0));
    RunUntil([] { return false; }, 1.0);
    Press("Video Opening/Skip");
    ASSERT_TRUE(RunUntil([&] { return Shown("LevelController/Screen/Alert/Continue"); }, 2.0));
    Press("LevelController/Screen/Alert/Continue");
    const Tutorial* tutorial = Level().GetTutorial();
    ASSERT_NE(tutorial, nullptr);
    ASSERT_TRUE(RunUntil([&] { return tutorial->IsPrompting(); }, 2.0));
    RunUntil([] { return false; }, Tutorial::kInputPause + 0.2);
    Person().Hold(Stick("Movement"), {1, 0});
    EXPECT_TRUE(RunUntil([&] { return !tutorial->IsPrompting(); }, 2.0));
    Person().LetGo();
}

// In a level: the dialogue box, the fight's joysticks and buttons, the pause menu and the
// failed screen's three ways out.
TEST_P(InputKinds, ALevelIsFoughtPausedLostAndLeft) {
    Start("World1_2");
    BeginLevel();

    // Moving right, then aiming up past the firing threshold.
    const Vector2 from = Player().GetObject().GetTransform().Position().XY();
    Person().Hold(Stick("Movement"), {1, 0});
    RunUntil([] { return false; }, 0.5);
    EXPECT_GT(Player().GetObject().GetTransform().Position().XY().x, from.x + 0.5f);
    Person().Hold(Stick("Shooting"), {0, 1});
    RunUntil([] { return false; }, 0.4);
    EXPECT_TRUE(Stick("Shooting").IsDeflected(0.2f));
    EXPECT_GT(Stick("Shooting").Vertical(), 0.9f);
    Person().LetGo();
    Press("Player/HUD/Reload Button");
    Press("Player/HUD/Switch Button");
    // The keys and pad buttons that move the focus in menus take none of the fight's buttons.
    EXPECT_TRUE(Game().Service<UiSystem>().Focus().Reachable().empty());

    // The pause menu stops the game and lets it go on.
    const auto* menu = Game().FindObjectOfType<PlayerMenu>();
    Person().Pause(Object("Player/HUD/Pause Button"));
    ASSERT_TRUE(menu->IsPaused());
    Press(menu->menuUI->GetTransform().Find("Resume")->GetObject());
    EXPECT_FALSE(menu->IsPaused());
    EXPECT_EQ(Game().Time().timeScale, 1.0f);

    Die();
    const LevelController* lost = &Level();
    Press("LevelController/Screen/Failed/Panel/Checkpoint");
    ASSERT_TRUE(RunUntil([&] { return Game().FindObjectOfType<LevelController>() != lost; }, 5.0));
    EXPECT_EQ(Game().ActiveSceneName(), "World1_2");
    BeginLevel();

    Die();
    lost = &Level();
    Press("LevelController/Screen/Failed/Panel/Restart");
    ASSERT_TRUE(RunUntil([&] { return Game().FindObjectOfType<LevelController>() != lost; }, 5.0));
    BeginLevel();

    Die();
    Press("LevelController/Screen/Failed/Panel/Lobby");
    EXPECT_TRUE(SceneIs("StoryLobby"));
}

// A won level with a bench: the doorway holds the player with its reminder while the bench is
// unused; the interact control opens the bench, whose tabs pick the firearm it raises.
TEST_P(InputKinds, TheBenchIsOpenedTabbedAndUsed) {
    Start("MainSelection");
    // The pistol and the shotgun picked up on the way.
    GlobalController::instance->UnlockWeapon(WeaponType::Pistol);
    GlobalController::instance->UnlockWeapon(WeaponType::Shotgun);
    Game().Prefs().SetInt("World1", 7);  // World1_6 won before
    Start("World1_6");
    ASSERT_TRUE(RunUntil([&] { return Level().IsOver(); }, 5.0));
    RunUntil([] { return false; }, 1.0);

    // Walking into the forward doorway brings up the reminder; Back answers it.
    Doorway* exit = nullptr;
    for (Doorway* doorway : Game().FindObjectsOfType<Doorway>()) {
        if (doorway->progression == Progression::Forward) exit = doorway;
    }
    ASSERT_TRUE(exit && exit->upgradeAlertMessage);
    const Vector2 door = exit->GetObject().GetTransform().Position().XY();
    const Vector2 start = Player().GetObject().GetTransform().Position().XY();
    Vector2 way = door - start;
    way = std::abs(way.x) > std::abs(way.y) ? Vector2{way.x > 0 ? 1.0f : -1.0f, 0}
                                            : Vector2{0, way.y > 0 ? 1.0f : -1.0f};
    PutPlayerAt(door - way * 1.5f);
    Person().Hold(Stick("Movement"), way);
    const bool held = RunUntil([&] { return exit->upgradeAlertMessage->ActiveInHierarchy(); }, 3.0);
    Person().LetGo();
    ASSERT_TRUE(held) << "the doorway let the player through to " << Game().ActiveSceneName();
    Transform* back = exit->upgradeAlertMessage->GetTransform().Find("Window/Back");
    ASSERT_NE(back, nullptr);
    Press(back->GetObject());
    EXPECT_FALSE(exit->upgradeAlertMessage->ActiveInHierarchy());

    // The bench: opened with the interact control, the shotgun's tab picked, the upgrade taken.
    auto* bench = Game().FindObjectOfType<UpgradeBench>();
    ASSERT_NE(bench, nullptr);
    PutPlayerAt(bench->GetObject().GetTransform().Position().XY() + Vector2{0, -1.2f});
    ASSERT_TRUE(RunUntil([&] { return Shown("Player/HUD/Interact Button"); }, 2.0));
    Person().Interact(Object("Player/HUD/Interact Button"));
    ASSERT_TRUE(RunUntil([&] { return bench->PanelOpen(); }, 1.0));
    Press(PanelPart(*bench, "Shotgun Tab"));
    EXPECT_EQ(bench->PreviewedWeapon(), WeaponType::Shotgun);
    const int shotgunLevel = GlobalController::SaveRecord()->shotgun->level;
    Press(PanelPart(*bench, "Confirm"));
    EXPECT_EQ(GlobalController::SaveRecord()->shotgun->level, shotgunLevel + 1);
    if (bench->PanelOpen()) Press(PanelPart(*bench, "Close"));
    EXPECT_FALSE(bench->PanelOpen());
}

/// The keyboard and the pad have one way back out of a screen: Escape, the pad's B, and the
/// pad's Back (Select) button, which also pauses and resumes a level as Escape does.
enum class BackWay { Escape, PadB, PadBack };

class BackKeys : public GameInWindow, public ::testing::WithParamInterface<BackWay> {
  protected:
    InputKind Kind() const override {
        return GetParam() == BackWay::Escape ? InputKind::Keyboard : InputKind::Gamepad;
    }
    void SetUp() override {
        GameInWindow::SetUp();
        if (GetParam() == BackWay::PadBack) padBack_ = padPause_ = SDL_CONTROLLER_BUTTON_BACK;
    }
};

// Each panel over a screen closes alone and leaves that screen as it was: the settings over the
// main menu and the lobby, the lobby's question and difficulty screen, the credits, the lobby.
TEST_P(BackKeys, CloseTheMenusPanelsOneAtATime) {
    Start("MainSelection");
    RunUntil([] { return false; }, 0.5);
    Press("Menu/Settings");
    Back("Menu/Settings Panel/Panel/Close");
    EXPECT_FALSE(Shown("Menu/Settings Panel"));
    EXPECT_TRUE(Shown("Menu/Story"));
    Press("Menu/Credits");
    ASSERT_TRUE(SceneIs("Credits"));
    Back("Credits/Back");
    ASSERT_TRUE(SceneIs("MainSelection"));

    // A story under way, so that starting over asks first.
    GlobalController::SaveRecord()->currentLevel = "World1_3";
    Press("Menu/Story");
    ASSERT_TRUE(SceneIs("StoryLobby"));
    const auto* lobby = Game().FindObjectOfType<StoryLobbyController>();
    ASSERT_TRUE(RunUntil([&] { return !lobby->currentlvl.empty(); }, 3.0));
    Press("StoryLobby/Panel/Buttons/Settings");
    Back("StoryLobby/Settings Panel/Panel/Close");
    EXPECT_FALSE(Shown("StoryLobby/Settings Panel"));
    Press("StoryLobby/Panel/Buttons/Start");
    ASSERT_TRUE(RunUntil([&] { return Shown("StoryLobby/Alert/Cancel"); }, 1.0));
    Back("StoryLobby/Alert/Cancel");
    EXPECT_FALSE(Shown("StoryLobby/Alert"));
    Press("StoryLobby/Panel/Buttons/Start");
    ASSERT_TRUE(RunUntil([&] { return Shown("StoryLobby/Alert/Continue"); }, 1.0));
    Press("StoryLobby/Alert/Continue");
    ASSERT_TRUE(RunUntil([&] { return Shown("StoryLobby/Difficulty/Hard"); }, 2.0));
    Back("StoryLobby/Difficulty/Back");
    EXPECT_FALSE(Shown("StoryLobby/Difficulty"));
    Back("StoryLobby/Panel/Buttons/Back");
    EXPECT_TRUE(SceneIs("MainSelection"));
}

// In a level: the video, the tutorial question, the pause menu's own panels (which leave the
// game paused) and the menu itself, and the bench.
TEST_P(BackKeys, CloseTheLevelsPanelsOneAtATime) {
    Start("World1_1");
    ASSERT_TRUE(RunUntil([&] { return Shown("Video Opening/Skip"); }, 3.0));
    RunUntil([] { return false; }, 1.0);
    Back("Video Opening/Skip");
    ASSERT_TRUE(RunUntil([&] { return Shown("LevelController/Screen/Alert/Cancel"); }, 2.0));
    Back("LevelController/Screen/Alert/Cancel");
    EXPECT_FALSE(Shown("LevelController/Screen/Alert"));

    const auto* menu = Game().FindObjectOfType<PlayerMenu>();
    Person().Pause(Object("Player/HUD/Pause Button"), padPause_);
    ASSERT_TRUE(menu->IsPaused());
    Press(menu->menuUI->GetTransform().Find("Settings")->GetObject());
    ASSERT_TRUE(menu->SettingsCanvas->ActiveInHierarchy());
    Back(menu->SettingsCanvas->GetTransform().Find("Panel/Close")->GetObject().Path());
    EXPECT_FALSE(menu->SettingsCanvas->ActiveInHierarchy());
    EXPECT_TRUE(menu->IsPaused());
    Press(menu->menuUI->GetTransform().Find("Difficulty")->GetObject());
    ASSERT_TRUE(menu->difficultyScreen->ActiveInHierarchy());
    Back(menu->difficultyScreen->GetTransform().Find("Back")->GetObject().Path());
    EXPECT_FALSE(menu->difficultyScreen->ActiveInHierarchy());
    EXPECT_TRUE(menu->IsPaused());
    Back(menu->menuUI->GetTransform().Find("Resume")->GetObject().Path());
    EXPECT_FALSE(menu->IsPaused());

    Start("BenchPreview");
    auto* bench = Game().FindObjectOfType<UpgradeBench>();
    ASSERT_NE(bench, nullptr);
    // The player starts in the bench's reach before the room counts as won: out and back.
    ASSERT_TRUE(RunUntil([&] { return Level().IsOver(); }, 5.0));
    PutPlayerAt({0, -4});
    PutPlayerAt({0, 0});
    ASSERT_TRUE(RunUntil([&] { return Shown("Player/HUD/Interact Button"); }, 2.0));
    Person().Interact(Object("Player/HUD/Interact Button"));
    ASSERT_TRUE(RunUntil([&] { return bench->PanelOpen(); }, 1.0));
    Back(PanelPart(*bench, "Close").Path());
    EXPECT_FALSE(bench->PanelOpen());
    RunUntil([] { return false; }, 0.2);
    EXPECT_FALSE(bench->PanelOpen()) << "the back key opened the bench again";

    // The failed screen's way back is the lobby; the pause button under its shade stays still.
    Die();
    Back("LevelController/Screen/Failed/Panel/Lobby");
    EXPECT_TRUE(SceneIs("StoryLobby"));
}

INSTANTIATE_TEST_SUITE_P(, BackKeys,
                         ::testing::Values(BackWay::Escape, BackWay::PadB, BackWay::PadBack),
                         [](const auto& param) {
                             switch (param.param) {
                                 case BackWay::Escape:
                                     return std::string("Escape");
                                 case BackWay::PadB:
                                     return std::string("PadB");
                                 default:
                                     return std::string("PadBack");
                             }
                         });

INSTANTIATE_TEST_SUITE_P(, InputKinds,
                         ::testing::Values(InputKind::Touch, InputKind::Mouse, InputKind::Keyboard,
                                           InputKind::Gamepad),
                         [](const auto& param) { return testing::NameOf(param.param); });

}  // namespace
}  // namespace sb
