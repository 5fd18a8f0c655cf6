// Physics: our whole step (transform sync, Box2D, pose write-back, contact callbacks) against
// the bare Box2D step on the same world of 500 moving bodies among 2,000 static tiles.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/physics/circle_collider_2d.h"
#include "platform/physics/collision_2d.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody_2d.h"

namespace sb {
namespace {

constexpr int kSide = 110;  // arena side in tiles
constexpr int kTiles = 2000;
constexpr int kBodies = 500;
constexpr int kZones = 40;
constexpr float kStep = 0.02f;

/// Counts what it hears, as game components do something small with each callback.
class ContactCounter : public Component {
  public:
    int heard = 0;
    void OnCollisionEnter2D(const Collision2D&) override { ++heard; }
    void OnTriggerEnter2D(Collider2D&) override { ++heard; }
    void OnTriggerExit2D(Collider2D&) override { ++heard; }
};

/// A walled arena with pillars, trigger zones, and enemies that pick a new heading whenever
/// they are slowed down, so that the world never comes to rest.
class Arena {
  public:
    Arena() {
        EngineConfig config;
        config.assetsFolder = std::filesystem::temp_directory_path() / "sb_bench_physics_assets";
        config.dataFolder = std::filesystem::temp_directory_path() / "sb_bench_physics_data";
        engine_ = std::make_unique<Engine>(config);
        engine_->KeepProfile(true);  // the step times itself only then
        BuildTiles();
        BuildZones();
        BuildBodies();
        for (int i = 0; i < 50; ++i) Drive(), world().PhysicsStep(kStep);
    }

    PhysicsWorld& world() { return engine_->Service<PhysicsWorld>(); }

    /// New headings for slowed bodies, as steering code would set them between steps.
    void Drive() {
        for (Rigidbody2D* rb : bodies_) {
            if (rb->Velocity().SqrMagnitude() > 4.0f) continue;
            const float angle = static_cast<float>(Next() % 6283) * 0.001f;
            rb->SetVelocity({3.0f * std::cos(angle), 3.0f * std::sin(angle)});
        }
    }

    int Heard() const {
        int total = 0;
        for (const ContactCounter* c : counters_) total += c->heard;
        return total;
    }

  private:
    uint32_t Next() { return seed_ = seed_ * 1664525u + 1013904223u; }

    void Tile(int x, int y) {
        SceneObject& o = engine_->CreateObject("Tile");
        o.GetTransform().SetPosition(Vector3{x + 0.5f, y + 0.5f});
        o.AddComponent<BoxCollider2D>();
    }
    void BuildTiles() {
        int placed = 0;
        for (int i = 0; i < kSide; ++i, placed += 4) {
            Tile(i, 0), Tile(i, kSide - 1), Tile(0, i), Tile(kSide - 1, i);
        }
        // Pillars on a lattice inside, until 2,000 tiles stand.
        for (int y = 3; y < kSide - 3 && placed < kTiles; y += 2) {
            for (int x = 3; x < kSide - 3 && placed < kTiles; x += 2) {
                if ((x + y) % 6 == 0) continue;  // leave lanes
                Tile(x, y);
                ++placed;
            }
        }
    }
    void BuildZones() {
        for (int i = 0; i < kZones; ++i) {
            SceneObject& o = engine_->CreateObject("Zone");
            o.GetTransform().SetPosition(Vector3{4.0f + static_cast<float>(Next() % 100),
                                                 4.0f + static_cast<float>(Next() % 100)});
            o.AddComponent<BoxCollider2D>().SetTrigger(true);
            counters_.push_back(&o.AddComponent<ContactCounter>());
        }
    }
    void BuildBodies() {
        for (int i = 0; i < kBodies; ++i) {
            SceneObject& o = engine_->CreateObject("Enemy");
            // In the lanes between pillars, where (x + y) % 6 == 0.
            const int lane = 6 * (1 + static_cast<int>(Next() % 16));
            const int x = 2 + static_cast<int>(Next() % static_cast<uint32_t>(lane - 3));
            o.GetTransform().SetPosition(Vector3{x + 0.5f, static_cast<float>(lane - x) + 0.5f});
            auto& rb = o.AddComponent<Rigidbody2D>();
            rb.SetFixedRotation(true);
            rb.SetLinearDrag(0.5f);
            o.AddComponent<CircleCollider2D>().SetRadius(0.3f);
            counters_.push_back(&o.AddComponent<ContactCounter>());
            bodies_.push_back(&rb);
        }
    }

    std::unique_ptr<Engine> engine_;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<ContactCounter*> counters_;
    uint32_t seed_ = 12345u;
};

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

/// Our whole step against the Box2D step inside it, on the same world and the same traffic,
/// taken from the step's own profile. Iteration time is ours; the counters give both and
/// their ratio.
void BM_PhysicsStepAgainstBox2D(benchmark::State& state) {
    LogCapture quiet;
    Arena arena;
    PhysicsWorld& world = arena.world();
    double ours = 0.0;
    double raw = 0.0;
    const int heardBefore = arena.Heard();
    for (auto _ : state) {
        arena.Drive();
        const auto t0 = std::chrono::steady_clock::now();
        world.PhysicsStep(kStep);
        const auto t1 = std::chrono::steady_clock::now();
        ours += Seconds(t1 - t0);
        raw += world.LastStepProfile().box2dMs * 1e-3;
        state.SetIterationTime(Seconds(t1 - t0));
    }
    const double n = static_cast<double>(state.iterations());
    const PhysicsProfile& last = world.LastStepProfile();
    state.counters["ours_us"] = ours / n * 1e6;
    state.counters["box2d_us"] = raw / n * 1e6;
    state.counters["ratio"] = raw > 0.0 ? ours / raw : 0.0;
    state.counters["callbacks_per_step"] = (arena.Heard() - heardBefore) / n;
    state.counters["contacts"] = static_cast<double>(last.contacts);
    state.counters["colliders"] = static_cast<double>(last.colliders);
    state.counters["bodies"] = static_cast<double>(last.bodies);
}
BENCHMARK(BM_PhysicsStepAgainstBox2D)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
}  // namespace sb
