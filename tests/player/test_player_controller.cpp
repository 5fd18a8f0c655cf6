/*
 * Plays short levels in a test engine and checks the player's health, hit flash, joystick control
 * and the arrow that turns toward the exit. A test first seeds the save record with StartGame,
 * then builds the scene with EnterLevel, because the starting health is taken from the record on
 * entry. Hits arrive both as direct calls and through SendMessage, and Step or StepSeconds
 * advances the frames that timed effects need.
 */
#include <gtest/gtest.h>

#include <limits>

#include "level/doorway.h"
#include "platform/core/preference_store.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/joystick.h"
#include "platform/ui/slider.h"
#include "player_fixture.h"

namespace sb::testing {
namespace {

class PlayerControllerTest : public PlayerTest {};

// One row pairs a saved health and respawn flag with the health expected on entry. Respawn
// outranks the saved value, so 10 with respawn gives 100, while 37.5 without it is kept.
struct StartingHealthCase {
    float savedHealth;
    bool respawn;
    float expected;
};

TEST_F(PlayerControllerTest, StartingHealthComesFromTheSaveUnlessZeroOrRespawn) {
    for (const StartingHealthCase c :
         {StartingHealthCase{0.0f, false, 100.0f}, StartingHealthCase{37.5f, false, 37.5f},
          StartingHealthCase{10.0f, true, 100.0f}}) {
        SCOPED_TRACE(::testing::Message() << c.savedHealth << (c.respawn ? " respawn" : ""));
        StartGame([&](PlayerSaveState& s) {
            s.health = c.savedHealth;
            s.isRespawn = c.respawn;
        });
        EnterLevel();
        EXPECT_FLOAT_EQ(Player().Health(), c.expected);
        const Slider& bar = *Object("HUD/Health").GetComponent<Slider>();
        EXPECT_FLOAT_EQ(bar.maxValue, 100.0f);
        EXPECT_FLOAT_EQ(bar.value, c.expected);
        EXPECT_FALSE(Record().isRespawn);
    }
}

TEST_F(PlayerControllerTest, CollectHealthClampsToTheStartingHealth) {
    StartGame([](PlayerSaveState& s) { s.health = 60.0f; });
    EnterLevel();
    // 60 + 75 would be 135, so the cap of 100 decides the result.
    Player().CollectHealth(75);
    EXPECT_FLOAT_EQ(Player().Health(), 100.0f);

    Player().LockPlayer();  // so that falling below zero does not end the level
    Player().TakeDamage(112.0f);
    EXPECT_FLOAT_EQ(Player().Health(), -12.0f);
    // Healing starts from the negative value and not from zero: -12 + 50 = 38.
    Player().CollectHealth(50);
    EXPECT_FLOAT_EQ(Player().Health(), 38.0f);
}

TEST_F(PlayerControllerTest, DeathLosesTheLevelOnceAndLaterHitsStillHurt) {
    StartGame([](PlayerSaveState& s) { s.health = 20.0f; });
    EnterLevel();
    // Enemy projectiles send whole numbers; both kinds are that much damage.
    Object("Player").SendMessage("TakeDamage", 30);
    EXPECT_FLOAT_EQ(Player().Health(), -10.0f);
    EXPECT_TRUE(Player().playerLocked);
    EXPECT_TRUE(Object("Failed").ActiveSelf());
    EXPECT_FALSE(Object("HUD").ActiveSelf());

    // Losing hides the HUD. Showing it again here makes a second loss visible, since that would
    // hide it once more.
    Object("HUD").SetActive(true);
    Object("Player").SendMessage("TakeDamage", 5.0f);
    EXPECT_FLOAT_EQ(Player().Health(), -15.0f);
    EXPECT_TRUE(Object("HUD").ActiveSelf()) << "Lose ran a second time";
}

TEST_F(PlayerControllerTest, AHitBelowZeroNeverHeals) {
    StartGame([](PlayerSaveState& s) { s.health = 60.0f; });
    EnterLevel();
    Player().TakeDamage(-2.0f);
    Object("Player").SendMessage("TakeDamage", -5);
    // Ordered comparisons with NaN are false, so a plain test for damage below zero would let it
    // through and turn the health into NaN.
    Player().TakeDamage(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(Player().Health(), 60.0f);
}

TEST_F(PlayerControllerTest, GodModeIgnoresDamageAndDoesNotFlash) {
    StartGame();
    EnterLevel();
    GlobalController::instance->SetGodMode();
    const Color before = Object("Player").GetComponent<SpriteRenderer>()->color;
    Player().TakeDamage(500.0f);
    EXPECT_FLOAT_EQ(Player().Health(), 100.0f);
    EXPECT_EQ(Object("Player").GetComponent<SpriteRenderer>()->color, before);
}

TEST_F(PlayerControllerTest, EachHitRestoresTheColourItsOwnFlashTimeLater) {
    StartGame();
    EnterLevel();
    const SpriteRenderer& sprite = *Object("Player").GetComponent<SpriteRenderer>();
    const Color original{0.5f, 0.6f, 0.7f, 1.0f};
    Player().TakeDamage(1.0f);
    EXPECT_EQ(sprite.color, (Color{255.0f, 0.0f, 0.0f, 0.75f}));
    Step(6);  // 0.1 s
    // This hit lands 0.1 s after the first. It must not postpone the first hit's restore, which is
    // due by the check at 0.2 s.
    Player().TakeDamage(1.0f);
    Step(6);  // 0.2 s after the first hit
    EXPECT_EQ(sprite.color, original);
}

TEST_F(PlayerControllerTest, TurnsOnlyPastTheDeadZoneAndMovesByTheJoystick) {
    StartGame();
    EnterLevel();
    Transform& player = Object("Player").GetTransform();
    player.SetRotation(30.0f);
    // The length of this input is about 0.103, yet it must not turn the player, while 0.1 on one
    // axis does. The dead zone is therefore judged per axis.
    Aim().SetInput({0.09f, -0.05f});
    Step();
    EXPECT_FLOAT_EQ(player.Rotation(), 30.0f);
    Aim().SetInput({0.0f, -0.1f});
    Step();
    EXPECT_NEAR(player.Rotation(), -90.0f, 1e-3f);

    Move().SetInput({1.0f, 0.0f});
    StepSeconds(1.0f);
    EXPECT_NEAR(player.Position().x, 5.0f, 0.2f);  // moveSpeed 5

    Player().LockPlayer();
    const Vector3 stopped = player.Position();
    Aim().SetInput({-1.0f, 0.0f});
    StepSeconds(0.5f);
    // Half a second at speed 5 would cover 2.5 units. The tolerance leaves room for less than two
    // frames of leftover motion, at about 0.083 units each.
    EXPECT_NEAR(player.Position().x, stopped.x, 0.15f);
    EXPECT_NEAR(player.Rotation(), -90.0f, 1e-3f);
}

// Scene entry for a doorway leading onward. Its position sets both the direction the arrow must
// take and the distance to the exit.
ObjectBuilder ForwardDoorwayJson(float x, float y) {
    return ObjectNamed("Exit").At({x, y}).With("Doorway", {{"progression", "Forward"}});
}

TEST_F(PlayerControllerTest, ExitArrowAppearsFromTheThirdLevelAndTurnsTowardTheExit) {
    StartGame();
    EnterLevel("World1_2", {ForwardDoorwayJson(10, 0)});
    Level().EnemyKilled(Object("Dummy"));
    Step();
    EXPECT_FALSE(Object("Player/Arrow").ActiveSelf());

    StartGame();
    EnterLevel("World1_3", {ForwardDoorwayJson(10, 1)});
    EXPECT_FALSE(Object("Player/Arrow").ActiveSelf());
    Level().EnemyKilled(Object("Dummy"));
    Step();
    ASSERT_TRUE(Object("Player/Arrow").ActiveSelf());
    StepSeconds(1.0f);
    // The arrow's up axis points at the exit along +x.
    EXPECT_NEAR(Object("Player/Arrow").GetTransform().Rotation(), -90.0f, 0.5f);
}

TEST_F(PlayerControllerTest, ExitArrowAlsoAppearsWhenALevelIsWonAgain) {
    // A level won before fires only the level-over event.
    StartGame([this](PlayerSaveState&) { GetEngine().Prefs().SetInt("World1", 5); });
    EnterLevel("World1_3", {ForwardDoorwayJson(10, 1)});
    // Stored progress of 5 lies past level 3, so this level counts as won before. Without that the
    // test would follow the first win instead.
    ASSERT_TRUE(Level().hasBeenCompletedBefore);
    Level().EnemyKilled(Object("Dummy"));
    Step();
    EXPECT_TRUE(Object("Player/Arrow").ActiveSelf());
}

TEST_F(PlayerControllerTest, ExitArrowHoldsWhenCloseToTheExitOrWhileLocked) {
    StartGame();
    // Measured from the origin the exit is about 1.8 units away, inside the 2 units within which
    // the arrow holds still.
    EnterLevel("World1_3", {ForwardDoorwayJson(1.5f, 1.0f)});
    Level().EnemyKilled(Object("Dummy"));
    StepSeconds(0.5f);
    Transform& arrow = Object("Player/Arrow").GetTransform();
    EXPECT_NEAR(arrow.Rotation(), 0.0f, 1e-4f) << "within 2 units of the exit";

    // The exit is now far off to the left, so only the lock can keep the arrow at 0.
    Object("Exit").GetTransform().SetPosition({-10.0f, 1.0f, 0.0f});
    Player().LockPlayer();
    StepSeconds(0.5f);
    EXPECT_NEAR(arrow.Rotation(), 0.0f, 1e-4f) << "locked";
}

}  // namespace
}  // namespace sb::testing
