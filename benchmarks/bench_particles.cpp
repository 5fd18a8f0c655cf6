// Particles: one physics step of 2,000 live particles, alone and colliding with a group of
// enemies and the wall tiles around them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/particles/particle_service.h"
#include "platform/particles/particle_system.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/physics/circle_collider_2d.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody_2d.h"

namespace sb {
namespace {

constexpr int kLive = 2000;
// Seconds per step, that is 50 steps a second.
constexpr float kStep = 0.02f;
constexpr int kEnemyLayer = 9;
constexpr int kWallLayer = 10;

// Counts the particle hits reported to its object. Only enemies carry one, so hits on wall tiles
// add to the work of a step but not to this count.
class Burnable : public Component {
  public:
    int hits = 0;
    void OnParticleCollision(SceneObject&) override { ++hits; }
};

/// A flame stream from the middle of a room of wall tiles, aimed at a crowd of enemies.
class FlameRoom {
  public:
    // Builds the same room for both benchmarks; `collide` changes nothing but the collision mask,
    // so the difference between their times is the cost of colliding.
    explicit FlameRoom(bool collide) {
        EngineConfig config;
        config.assetsFolder = std::filesystem::temp_directory_path() / "sb_bench_particles_assets";
        config.dataFolder = std::filesystem::temp_directory_path() / "sb_bench_particles_data";
        engine_ = std::make_unique<Engine>(config);
        for (int i = -20; i <= 20; ++i) {
            Wall(i, -20), Wall(i, 20), Wall(-20, i), Wall(20, i);
        }
        // Five rows of eight: x runs from 6 to 13 and y from -3.5 to 3.5. Enemy 13 is in column 5
        // of row 1, at (11, -1.75).
        for (int i = 0; i < 40; ++i)
            Enemy(6.0f + static_cast<float>(i % 8), -3.5f + static_cast<float>(i / 8) * 1.75f);
        SceneObject& nozzle = engine_->CreateObject("Flamethrower");
        system_ = &nozzle.AddComponent<ParticleSystem>();
        system_->Stop();
        system_->maxParticles = kLive;
        // With the system stopped and no emission of its own, the particles come from `TopUp`,
        // which keeps their number under the benchmark's control.
        system_->emissionRate = 0.0f;
        system_->speed = 8.0f;
        system_->spreadAngle = 30.0f;
        // At 8 units a second this allows 24 units of travel, and the walls are 20 away.
        system_->lifetime = 3.0f;  // long enough to reach the walls
        if (collide) system_->collisionMask = LayerMask::Only(kEnemyLayer).With(kWallLayer);
        // The world's step includes the transform sync, so it runs once after the objects are
        // placed and before the first particle moves. Later steps advance the particles alone.
        engine_->Service<PhysicsWorld>().PhysicsStep(kStep);
        // Fill up with particles of every age.
        for (int i = 0; i < 150; ++i) Step(), TopUp(system_->ParticleCount() + kLive / 150 + 1);
        // The loop's 150 steps of 0.02 s span the 3 s lifetime, adding up to 2000 / 150 + 1 = 14
        // particles each, which spreads their ages. This call fills whatever gap is left.
        TopUp(kLive);
    }

    void Step() { engine_->Service<ParticleService>().PhysicsStep(kStep); }
    void TopUp(int upTo) {
        // Limits the target to the cap: with 1,990 alive and 2,004 asked for, 10 are emitted. At
        // or above the target nothing happens; particles are never removed here.
        const int missing = std::min(upTo, kLive) - system_->ParticleCount();
        if (missing > 0) system_->Emit(missing);
    }
    int Live() const { return system_->ParticleCount(); }
    // A total since the room was built, fill-up included, so callers need the difference between
    // two readings.
    long Hits() const {
        long total = 0;
        for (const Burnable* b : burnables_) total += b->hits;
        return total;
    }

  private:
    void Wall(int x, int y) {
        SceneObject& o = engine_->CreateObject("Wall");
        o.SetLayer(kWallLayer);
        o.GetTransform().SetPosition(Vector3{static_cast<float>(x), static_cast<float>(y)});
        o.AddComponent<BoxCollider2D>();
    }
    void Enemy(float x, float y) {
        SceneObject& o = engine_->CreateObject("Enemy");
        o.SetLayer(kEnemyLayer);
        o.GetTransform().SetPosition(Vector3{x, y});
        // Kinematic bodies are not moved by forces or impacts, so the crowd stays in place from
        // step to step.
        o.AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::kKinematic);
        o.AddComponent<CircleCollider2D>().SetRadius(0.4f);
        // A borrowed pointer; the component belongs to an object of `engine_`.
        burnables_.push_back(&o.AddComponent<Burnable>());
    }

    std::unique_ptr<Engine> engine_;
    ParticleSystem* system_ = nullptr;
    std::vector<Burnable*> burnables_;
};

/// Times the particle step with 2,000 live particles at its start; the particles that died
/// are replaced between steps, outside the timing.
void RunFlames(benchmark::State& state, bool collide) {
    LogCapture quiet;
    FlameRoom room(collide);
    // Read after the fill-up, whose hits must not count towards the timed steps.
    const long hitsBefore = room.Hits();
    double live = 0.0;
    for (auto _ : state) {
        room.TopUp(kLive);
        // Read after the refill and before the step, so the average shows the load each timed step
        // began with.
        live += room.Live();
        const auto t0 = std::chrono::steady_clock::now();
        room.Step();
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["live_at_step"] = live / n;
    state.counters["hits_per_step"] = static_cast<double>(room.Hits() - hitsBefore) / n;
}

void BM_ParticleStep2000Free(benchmark::State& state) {
    RunFlames(state, false);
}
void BM_ParticleStep2000Colliding(benchmark::State& state) {
    RunFlames(state, true);
}
// Manual time makes the library use the durations from `SetIterationTime`; otherwise the refill
// would be counted too.
BENCHMARK(BM_ParticleStep2000Free)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleStep2000Colliding)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sb
