/*
 * Tests what the weapons do to the world: pellets and bullets, the knife's reach, bullet hits and
 * the flamethrower's heat. Tests prepare the save record with StartGame, enter a level, then fire
 * by calling Shoot, by launching a bullet from its template or by pushing the aim joystick, which
 * needs a stepped frame to act. Results are read from ammo, from objects counted by name or tag,
 * and from the DamageRecorder on boxes and enemies.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/core/engine.h"
#include "platform/particles/particle_system.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "player/bullet.h"
#include "player/flamethrower_controller.h"
#include "player_fixture.h"

namespace sb::testing {
namespace {

class FirearmTest : public PlayerTest {
  protected:
    DamageRecorder& Recorder(const std::string& name) {
        return *Object(name).GetComponent<DamageRecorder>();
    }
    /// A bullet from the template at (x, y), flying at `speed` along x.
    Weak<SceneObject> FireBullet(float x, float y, float speed, float damage = 25.0f) {
        // The bullet comes straight from the template, without a weapon, so ammo and fire rate
        // play no part. Damage and velocity are set before the next frame, so the first contact
        // already uses them. The weak handle returned lets a test ask later whether the bullet
        // still exists.
        SceneObject* bullet =
            GetEngine().Instantiate(*GetEngine().FindTemplate("Bullet"), {x, y, 0.0f});
        bullet->GetComponent<Bullet>()->SetDamage(damage);
        bullet->GetComponent<Rigidbody2D>()->SetVelocity({speed, 0.0f});
        return bullet;
    }
    size_t Count(const std::string& name) {
        size_t n = 0;
        for (SceneObject* o : GetEngine().AllObjects()) n += o->name == name;
        return n;
    }
};

TEST_F(FirearmTest, ShotgunBlastsAreFourOrFivePelletsWithinTheSpreadForOneShell) {
    StartGame([](PlayerSaveState& s) {
        s.unlockedShotgun = true;
        s.lastSelectedWeapon = WeaponType::Shotgun;
        s.loadedShotgunAmmo = 10;
    });
    EnterLevel();
    Firearm& shotgun = Weapon("Shotgun");
    shotgun.spread = 10.0f;
    Object("Player").GetTransform().SetRotation(30.0f);
    std::set<size_t> blastSizes;
    bool deviated = false;
    for (int blast = 0; blast < 8; ++blast) {
        // Clearing the old pellets and stepping a frame leaves only one blast for Bullets to
        // count. Refilling to 10 makes 9 the sign of one shell spent, whatever the number of
        // pellets.
        for (SceneObject* old : Bullets()) GetEngine().Destroy(*old);
        Step();
        shotgun.currentAmmo = 10;
        shotgun.Shoot();
        EXPECT_EQ(shotgun.currentAmmo, 9);
        blastSizes.insert(Bullets().size());
        for (SceneObject* pellet : Bullets()) {
            // With the player turned to 30 degrees, a spread of 10 allows rotations from 20 to 40.
            // The deviated flag keeps the test from passing when there is no spread at all.
            const float turn = pellet->GetTransform().Rotation() - 30.0f;
            EXPECT_LE(std::abs(turn), 10.0f + 1e-3f);
            deviated = deviated || std::abs(turn) > 0.5f;
        }
    }
    EXPECT_EQ(blastSizes, (std::set<size_t>{4, 5}));
    EXPECT_TRUE(deviated);
}

TEST_F(FirearmTest, PistolShotFliesAlongTheMuzzleWithTheWeaponsDamage) {
    StartGame([](PlayerSaveState& s) { s.pistol->damage = 9.0f; });
    EnterLevel();
    Object("Player").GetTransform().SetRotation(30.0f);
    Weapon("Pistol").Shoot();
    ASSERT_EQ(Bullets().size(), 1u);
    SceneObject& bullet = *Bullets()[0];
    EXPECT_FLOAT_EQ(bullet.GetTransform().Rotation(), 30.0f);
    EXPECT_FLOAT_EQ(bullet.GetComponent<Bullet>()->damage, 9.0f);
    const Vector3 muzzle = Object("Player/Pistol/Muzzle").GetTransform().Position();
    EXPECT_NEAR(bullet.GetTransform().Position().x, muzzle.x, 1e-4f);
    EXPECT_NEAR(bullet.GetTransform().Position().y, muzzle.y, 1e-4f);
    EXPECT_EQ(Weapon("Pistol").currentAmmo, 9);
    EXPECT_EQ(Count("Flash"), 1u);

    // These frames let the impulse turn into velocity; at 30 degrees the expected parts are about
    // 0.866 and 0.5.
    Step(2);
    const Vector2 v = bullet.GetComponent<Rigidbody2D>()->Velocity();  // impulse 1, mass 1
    EXPECT_NEAR(v.x, std::cos(30.0f * kDegreesToRadians), 1e-3f);
    EXPECT_NEAR(v.y, std::sin(30.0f * kDegreesToRadians), 1e-3f);
    StepSeconds(0.25f);
    EXPECT_EQ(Count("Flash"), 0u) << "the muzzle flash lasts 0.2 seconds";

    // The first bullet is still in flight, so a count that stays at 1 means no second one was
    // fired.
    Weapon("Pistol").currentAmmo = 0;
    Weapon("Pistol").Shoot();
    EXPECT_EQ(Bullets().size(), 1u) << "an empty magazine fires nothing";
}

TEST_F(FirearmTest, KnifeStrikesTheFirstColliderWithinItsRange) {
    // The muzzle sits 1 unit ahead of the player, at x = 1.
    StartGame([](PlayerSaveState& s) { s.lastSelectedWeapon = WeaponType::Mele; });
    // The centre of Far is 1.6 units from the muzzle, while the knife's meleRange is 1. Crate and
    // Near stand at y 3, out of line of the first strike.
    EnterLevel("World1_3", {BoxJson("Far", 2.6f, 0.0f, 0.2f, "Enemy"),
                            BoxJson("Crate", 1.5f, 3.0f, 0.2f), BoxJson("Near", 1.8f, 3.0f, 0.2f)});
    Aim().SetInput({1.0f, 0.0f});
    Step();
    EXPECT_EQ(Recorder("Far").Count(), 0) << "1.4 units past the muzzle";
    Aim().SetInput({0.0f, 0.0f});

    Object("Player").GetTransform().SetPosition({0.0f, 3.0f, 0.0f});
    // The wait outlasts the knife's rateOfFire of 0.5, so the first strike cannot hold back the
    // next. The muzzle is now at (1, 3), with the centre of Crate 0.5 ahead and that of Near 0.8.
    StepSeconds(0.6f);
    Aim().SetInput({1.0f, 0.0f});
    Step();
    EXPECT_EQ(Recorder("Crate").Count(), 1);
    EXPECT_FLOAT_EQ(Recorder("Crate").Total(), 40.0f);
    EXPECT_EQ(Recorder("Near").Count(), 0) << "only the first collider along the ray";
    EXPECT_TRUE(Bullets().empty());
}

TEST_F(FirearmTest, KnifeReachesThroughAnotherEnemysMeleeReach) {
    // The muzzle (at x = 1) starts inside the reach of an enemy beside the one aimed at.
    StartGame([](PlayerSaveState& s) { s.lastSelectedWeapon = WeaponType::Mele; });
    // From the muzzle at (1, 0) to the enemy at (1.5, 1.2) is 1.3 units, inside the trigger's
    // radius of 1.5. The enemy's small solid box lies around y 1.2, clear of a strike along y 0.
    EnterLevel("World1_3", {EnemyObject("Beside", {1.5f, 1.2f})
                                .With("CircleCollider2D", {{"radius", 1.5}, {"isTrigger", true}})
                                .With("BoxCollider2D", {{"size", {0.2, 0.2}}})
                                .With("DamageRecorder"),
                            BoxJson("Aimed", 1.8f, 0.0f, 0.2f, "Enemy")});
    Aim().SetInput({1.0f, 0.0f});
    Step();
    EXPECT_EQ(Recorder("Aimed").Count(), 1);
    EXPECT_EQ(Recorder("Beside").Count(), 0);
}

TEST_F(FirearmTest, BulletsPassBulletsAndStopAtWallsAndEnemies) {
    StartGame();
    EnterLevel("World1_3",
               {BoxJson("Wall", 10.0f, 10.0f), BoxJson("Enemy", 10.0f, 14.0f, 1.0f, "Enemy")});
    // The first two bullets meet at x 5.5 after about 0.06 s and must both survive. The other two
    // have 2.5 units to go to the face of their box, about 0.3 s at speed 8, which fits in the
    // half second stepped.
    const Weak<SceneObject> left = FireBullet(5.0f, 20.0f, 8.0f);
    const Weak<SceneObject> right = FireBullet(6.0f, 20.0f, -8.0f);
    const Weak<SceneObject> toWall = FireBullet(7.0f, 10.0f, 8.0f, 12.0f);
    const Weak<SceneObject> toEnemy = FireBullet(7.0f, 14.0f, 8.0f, 30.0f);
    StepSeconds(0.5f);

    EXPECT_TRUE(left);
    EXPECT_TRUE(right);
    EXPECT_FALSE(toWall);
    EXPECT_FALSE(toEnemy);
    EXPECT_EQ(Recorder("Wall").Count(), 1);
    EXPECT_FLOAT_EQ(Recorder("Wall").Total(), 12.0f);
    EXPECT_EQ(Recorder("Enemy").Count(), 1);
    EXPECT_FLOAT_EQ(Recorder("Enemy").Total(), 30.0f);
    EXPECT_EQ(Count("Spark"), 1u) << "the general effect, for the wall";
    EXPECT_EQ(Count("Splat"), 1u) << "the enemy effect";

    StepSeconds(1.0f);
    EXPECT_EQ(Count("Spark") + Count("Splat"), 0u) << "effects last one second";
}

TEST_F(FirearmTest, ABulletThatStrikesThePlayerHurtsIt) {
    StartGame();
    EnterLevel();
    // The player's collider is on a child; the damage goes to the body's object.
    const Weak<SceneObject> bullet = FireBullet(-3.0f, 0.0f, 10.0f, 15.0f);
    StepSeconds(0.5f);
    EXPECT_FALSE(bullet);
    EXPECT_FLOAT_EQ(Player().Health(), 85.0f);
}

class FlamethrowerTest : public FirearmTest {
  protected:
    void SetUp() override {
        FirearmTest::SetUp();
        StartGame([](PlayerSaveState& s) { s.lastSelectedWeapon = WeaponType::Flamethrower; });
        EnterLevel();
    }
    FlamethrowerController& Flames() {
        return *Object("Player/Flamethrower").GetComponent<FlamethrowerController>();
    }
    bool Emitting() {
        return Object("Player/Flamethrower/Muzzle").GetComponent<ParticleSystem>()->IsEmitting();
    }
};

TEST_F(FlamethrowerTest, OverheatsAfterThreeSecondsAndFiresAgainOnlyWhenCold) {
    Aim().SetInput({1.0f, 0.0f});
    Step();
    EXPECT_TRUE(Flames().IsShooting());
    EXPECT_TRUE(Emitting());

    StepSeconds(2.9f);
    EXPECT_TRUE(Emitting());
    // At 60 frames a second the trigger has been held for 1 + 174 frames, about 2.92 s, before
    // this line and about 3.07 s after it, on either side of the 3 s limit.
    StepSeconds(0.15f);
    EXPECT_TRUE(Flames().IsOverheated());
    EXPECT_FALSE(Emitting());
    EXPECT_GT(Object("HUD/Heat").GetComponent<Image>()->fillAmount, 0.95f);

    StepSeconds(1.5f);  // held all along: it cools regardless
    EXPECT_FALSE(Emitting());
    EXPECT_NEAR(Flames().overheatTimer, 1.5f, 0.1f);
    // The joystick is never released, so the flames must come back by themselves once the timer
    // has run down.
    StepSeconds(1.6f);
    EXPECT_TRUE(Emitting()) << "cold again after about three seconds";
    EXPECT_FALSE(Flames().IsOverheated());
}

TEST_F(FlamethrowerTest, ReleasedEarlyItFiresAgainAtOnceAndNeverCoolsBelowZero) {
    Aim().SetInput({1.0f, 0.0f});
    StepSeconds(1.0f);
    Aim().SetInput({0.0f, 0.0f});
    Step();
    EXPECT_FALSE(Emitting());
    Aim().SetInput({0.0f, 1.0f});
    Step();
    EXPECT_TRUE(Emitting());

    // Ten seconds is far more than the heat built up so far. If the timer went below zero, the
    // next hold would need longer than 3 s to overheat.
    Aim().SetInput({0.0f, 0.0f});
    StepSeconds(10.0f);
    EXPECT_FLOAT_EQ(Flames().overheatTimer, 0.0f);
    Aim().SetInput({1.0f, 0.0f});
    StepSeconds(2.9f);
    EXPECT_FALSE(Flames().IsOverheated());
    StepSeconds(0.15f);
    EXPECT_TRUE(Flames().IsOverheated());
}

TEST_F(FlamethrowerTest, SwitchingAwayKeepsTheHeat) {
    Aim().SetInput({1.0f, 0.0f});
    StepSeconds(3.1f);
    ASSERT_TRUE(Flames().IsOverheated());
    Aim().SetInput({0.0f, 0.0f});
    Guns().CycleThroughWeaponsMobile();  // the pistol
    // The timer runs down on a selected weapon but must stand still on one that is put away, so
    // two seconds change nothing. Switching back must not reset it either: the weapon is still
    // overheated and refuses to fire.
    const float heat = Flames().overheatTimer;
    StepSeconds(2.0f);
    EXPECT_FLOAT_EQ(Flames().overheatTimer, heat);

    Guns().CycleThroughWeaponsRecursive(static_cast<int>(WeaponType::Flamethrower));
    Aim().SetInput({1.0f, 0.0f});
    Step();
    EXPECT_TRUE(Flames().IsOverheated());
    EXPECT_FALSE(Emitting());
}

}  // namespace
}  // namespace sb::testing
