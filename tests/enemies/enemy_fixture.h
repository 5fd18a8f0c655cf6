#pragma once

#include <string>
#include <vector>

#include "enemies/enemy_ai.h"
#include "enemies/enemy_controller.h"
#include "level/level_controller.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "support/damage_recorder.h"
#include "support/object_builder.h"
#include "support/test_engine.h"

namespace sb::testing {

/// An arena scene written as a file: a player at `playerAt` (its collider on a child, as in the
/// game), a level controller with an enemy count text, the enemy and projectile templates, and
/// whatever objects a test adds. Frames and physics steps are both 1/64 s, a length that adds up
/// exactly, so timed waits end on predictable frames.
class EnemyTest : public EngineTest {
  public:
    static constexpr float kFrame = 1.0f / 64.0f;

  protected:
    static constexpr int kEnemyLayer = 9;
    static constexpr int kSlimeLayer = 10;
    static constexpr int kWallLayer = 11;

    void SetUp() override;

    /// Loads the arena at `difficulty` and runs its first frame; the fight starts (the level
    /// controller's PlayerReady) unless `startLevel` is false.
    void Load(const std::vector<Json>& objects, int difficulty = 2, Vector2 playerAt = {0, 0},
              bool startLevel = true);

    /// An enemy placed from the "Slime" template with field overrides of its controller and
    /// its AI, e.g. `Enemy("E", {3, 0}, {{"isRanged", true}}, {{"trackingRange", 5}})`.
    static ObjectBuilder Enemy(const std::string& name, Vector2 at, const Json& controller = {},
                               const Json& ai = {});
    /// A static wall box on the walls layer.
    static ObjectBuilder Wall(const std::string& name, Vector2 at, Vector2 size);
    /// The path-finding grid over the given area, from the walls.
    static ObjectBuilder Grid(Vector2 min, Vector2 max, float cellSize = 1.0f);

    void Run(float seconds);
    void Frames(int count) { Step(count, kFrame); }
    double Now() { return GetEngine().Time().time; }

    SceneObject* Find(const std::string& name) { return GetEngine().Find(name); }
    EnemyController& Controller(const std::string& name);
    EnemyAI& AI(const std::string& name);
    LevelController& Level();
    SceneObject& Player() { return *Find("Player"); }
    DamageRecorder& PlayerHits() { return *Player().GetComponent<DamageRecorder>(); }
    std::string CountText();
    void MovePlayer(Vector2 to);
    float DistanceToPlayer(const std::string& name);

    LogCapture log_;
};

}  // namespace sb::testing
