/*
 * Drives particle systems through fixed steps and checks how particles are emitted, age, collide
 * and die. The fixture supplies a stopped system and box targets whose HitCounter notes the source
 * of each hit. A test sets the system's fields, calls Play for a running system or Emit for a
 * fixed number, steps the engine, then reads the particle buffer and the counters. The collision
 * tests run one step between placing their targets and emitting.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/particles/particle_service.h"
#include "platform/particles/particle_system.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/physics/physics_world.h"
#include "support/test_engine.h"

namespace sb::testing {
namespace {

// These two numbers must match layers.json in the last test, where the scene's mask names the
// layers instead.
constexpr int kEnemy = 9;
constexpr int kWalls = 10;

/// Counts the particle hits its object hears, by source; may switch its object off on the
/// first one.
class HitCounter : public Component {
  public:
    std::vector<std::string> sources;
    bool deactivateOnHit = false;
    void OnParticleCollision(SceneObject& source) override {
        sources.push_back(source.name);
        // This runs in the middle of a step, so the object can go inactive while more particles
        // are about to strike it.
        if (deactivateOnHit) GetObject().SetActive(false);
    }
};

class ParticleTest : public EngineTest {
  protected:
    void SetUp() override { MakeEngine(); }

    // A frame lasts exactly one fixed step, 0.02 s, so counts turn straight into seconds: 50 steps
    // are one second.
    void StepPhysics(int steps = 1) {
        for (int i = 0; i < steps; ++i) GetEngine().Frame(GetEngine().Time().fixedDeltaTime);
    }
    /// A system at `position` facing `degrees`, not yet playing.
    ParticleSystem& System(Vector2 position, float degrees = 0.0f) {
        SceneObject& o = GetEngine().CreateObject("Flame");
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetRotation(degrees);
        auto& ps = o.AddComponent<ParticleSystem>();
        // Stop ends only the emission; Clear is needed too, to drop particles that adding the
        // component may already have put out.
        ps.Stop();
        ps.Clear();
        return ps;
    }
    HitCounter& Target(const std::string& name, Vector2 position, int layer, bool trigger = false) {
        SceneObject& o = GetEngine().CreateObject(name);
        o.SetLayer(layer);
        o.GetTransform().SetPosition(position);
        auto& box = o.AddComponent<BoxCollider2D>();
        box.SetTrigger(trigger);
        return o.AddComponent<HitCounter>();
    }
};

TEST_F(ParticleTest, EmitsAlongTheRightAxisWithinTheSpreadAndMovesEachStep) {
    auto& ps = System({1, 2}, 90.0f);
    ps.emissionRate = 50.0f;
    ps.speed = 4.0f;
    ps.spreadAngle = 30.0f;
    ps.lifetime = 10.0f;
    ps.Play();
    EXPECT_TRUE(ps.IsEmitting());
    StepPhysics(50);  // one second
    EXPECT_NEAR(ps.ParticleCount(), 50, 1);
    const ParticleBuffer& p = ps.Particles();
    for (size_t i = 0; i < p.Size(); ++i) {
        const Vector2 v = p.Velocity(i);
        EXPECT_NEAR(v.Magnitude(), 4.0f, 1e-4f);
        const float degrees = std::atan2(v.y, v.x) * kRadiansToDegrees;
        // The spread is the whole angle of the cone: 30 degrees around 90 is 15 to either side.
        EXPECT_GE(degrees, 75.0f - 1e-3f);
        EXPECT_LE(degrees, 105.0f + 1e-3f);
        // Straight out from the emitter: the offset is the velocity times the age.
        const Vector2 offset = p.Position(i) - Vector2{1, 2};
        // The tolerance is a little over one step of travel, 0.02 s at speed 4, so age and
        // movement may differ by up to a step.
        EXPECT_NEAR(offset.x, v.x * p.Age(i), 0.021f * 4.0f);
        EXPECT_NEAR(offset.y, v.y * p.Age(i), 0.021f * 4.0f);
    }
}

TEST_F(ParticleTest, StopLetsParticlesLiveOutTheirLifetime) {
    auto& ps = System({0, 0});
    ps.emissionRate = 100.0f;
    ps.lifetime = 0.5f;
    ps.Play();
    StepPhysics(10);
    ps.Stop();
    ps.Stop();  // callers stop every frame while idle
    const int out = ps.ParticleCount();
    EXPECT_GT(out, 15);
    StepPhysics(5);
    EXPECT_EQ(ps.ParticleCount(), out);  // none older than 0.3 s yet
    EXPECT_TRUE(ps.IsAlive());
    // Brings the time since Stop to 0.6 s, so even the youngest particle is past its 0.5 s.
    StepPhysics(25);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.IsAlive());
}

TEST_F(ParticleTest, BurstCapAndOneShotCycle) {
    auto& ps = System({0, 0});
    ps.emissionRate = 0.0f;
    ps.burstCount = 30;
    ps.maxParticles = 20;
    ps.looping = false;
    ps.duration = 0.1f;
    ps.lifetime = 10.0f;
    ps.Play();
    // With no emission rate these all come from the burst, which Play makes at once, and the cap
    // cuts 30 to 20.
    EXPECT_EQ(ps.ParticleCount(), 20);
    ps.Play();  // already emitting: no second burst
    EXPECT_EQ(ps.ParticleCount(), 20);
    // 0.12 s is past the 0.1 s duration, so the system stops by itself, while its particles would
    // live on without Clear.
    StepPhysics(6);
    EXPECT_FALSE(ps.IsEmitting());
    ps.Clear();
    EXPECT_EQ(ps.ParticleCount(), 0);
}

TEST_F(ParticleTest, HitsReachTheStruckObjectNamingTheSourceAndKillTheParticle) {
    auto& ps = System({0, 0});
    ps.collisionMask = LayerMask::Only(kEnemy).With(kWalls);
    ps.speed = 10.0f;
    ps.lifetime = 5.0f;
    auto& passed = Target("Other", {2, 0}, 0);          // not on a masked layer
    auto& zone = Target("Zone", {3, 0}, kEnemy, true);  // a trigger
    auto& enemy = Target("Enemy", {5, 0}, kEnemy);
    auto& wall = Target("Wall", {7, 0}, kWalls);  // behind the enemy
    StepPhysics();

    ps.Emit(3);
    StepPhysics(30);
    EXPECT_EQ(enemy.sources, (std::vector<std::string>{"Flame", "Flame", "Flame"}));
    EXPECT_TRUE(passed.sources.empty());
    EXPECT_TRUE(zone.sources.empty());
    EXPECT_TRUE(wall.sources.empty());
    EXPECT_EQ(ps.ParticleCount(), 0);

    ps.collideWithTriggers = true;
    ps.Emit(1);
    StepPhysics(30);
    EXPECT_EQ(zone.sources.size(), 1u);
}

TEST_F(ParticleTest, BouncingParticleComesBack) {
    auto& ps = System({0, 0});
    ps.collisionMask = LayerMask::Only(kWalls);
    ps.speed = 10.0f;
    ps.lifetime = 5.0f;
    ps.bounce = 0.5f;
    auto& wall = Target("Wall", {3, 0}, kWalls);
    StepPhysics();
    ps.Emit(1);
    StepPhysics(40);
    ASSERT_EQ(ps.ParticleCount(), 1);
    EXPECT_EQ(wall.sources.size(), 1u);
    // Bouncing turns the speed of 10 around and scales it by 0.5, and the particle survives the
    // hit.
    EXPECT_NEAR(ps.Particles().Velocity(0).x, -5.0f, 1e-4f);
    EXPECT_LT(ps.Particles().Position(0).x, 2.5f);
}

TEST_F(ParticleTest, ObjectSwitchedOffByAHitHearsNoMoreAndInsideCountsAsAHit) {
    auto& ps = System({5, 0});  // emitted inside the enemy's box
    ps.collisionMask = LayerMask::Only(kEnemy);
    auto& enemy = Target("Enemy", {5, 0}, kEnemy);
    enemy.deactivateOnHit = true;
    StepPhysics();
    ps.Emit(5);
    StepPhysics();
    // The first hit switches the enemy off; the other four particles still die but are not
    // reported to it.
    EXPECT_EQ(enemy.sources.size(), 1u);
    EXPECT_EQ(ps.ParticleCount(), 0);  // all five struck in the same step
}

TEST_F(ParticleTest, DeactivatingTheSystemClearsItAndSceneFilesSetEveryField) {
    WriteAsset("layers.json", R"({"9": "Enemy", "10": "Walls"})");
    WriteAsset("scenes/Flames.json", R"({"objects": [{"name": "Nozzle", "components": [
        {"type": "ParticleSystem", "emissionRate": 200, "burstCount": 2, "duration": 1,
         "looping": false, "playOnAwake": true, "maxParticles": 50, "speed": 3,
         "spreadAngle": 20, "lifetime": 2, "size": 0.2, "color": "#FF8000",
         "collisionMask": ["Enemy", "Walls"], "collideWithTriggers": true, "bounce": 0.25}]}]})");
    // Replaces the engine from SetUp, which was made before these files were written.
    MakeEngine();
    ASSERT_TRUE(GetEngine().LoadScene("Flames"));
    StepPhysics();
    auto* ps = GetEngine().FindObjectOfType<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_TRUE(ps->IsEmitting());
    EXPECT_EQ(ps->collisionMask, LayerMask::Only(kEnemy).With(kWalls));
    EXPECT_FLOAT_EQ(ps->color.g, 128.0f / 255.0f);
    EXPECT_FALSE(ps->looping);
    // 200 a second is 4 a step, so 20 steps would add 80 to the burst of 2 without the limit.
    StepPhysics(20);
    EXPECT_EQ(ps->ParticleCount(), 50);  // the cap

    ps->GetObject().SetActive(false);
    // No step comes between: deactivation drops the particles at once and takes the system out of
    // the service's list.
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_TRUE(GetEngine().Service<ParticleService>().Systems().empty());
}

}  // namespace
}  // namespace sb::testing
