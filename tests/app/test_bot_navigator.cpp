#include <gtest/gtest.h>

#include "app/bot_navigator.h"
#include "platform/core/engine.h"
#include "platform/pathfinding/pathfinding_service.h"
#include "platform/physics/box_collider_2d.h"
#include "support/test_engine.h"

namespace sb {
namespace {

class BotNavigatorTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        WriteAsset("layers.json", R"({"12": "Walls"})");
        MakeEngine();
    }
};

TEST_F(BotNavigatorTest, ALineOfSightFollowsAWallThatMovesBetweenFrames) {
    SceneObject& wall = GetEngine().CreateObject("Wall");
    wall.SetLayer(12);
    wall.AddComponent<BoxCollider2D>().SetSize({1.0f, 4.0f});
    Step();
    BotNavigator navigator(GetEngine());
    const Vector2 from{-3.0f, 0.0f}, to{3.0f, 0.0f};
    EXPECT_FALSE(navigator.InSight(from, to));
    EXPECT_FALSE(navigator.InSight(from, to)) << "asked again in the same frame";
    EXPECT_TRUE(navigator.InSight(from, {-3.0f, 5.0f}));

    wall.GetTransform().SetPosition({0.0f, 10.0f, 0.0f});
    Step();
    EXPECT_TRUE(navigator.InSight(from, to)) << "the wall has gone off the line";
    EXPECT_FALSE(navigator.InSight({-3.0f, 10.0f}, {3.0f, 10.0f}));
}

TEST_F(BotNavigatorTest, ARetreatTakesTheFarthestClearWayAndPrefersOpenSpace) {
    const auto wall = [&](Vector2 at, Vector2 size) {
        SceneObject& object = GetEngine().CreateObject("Wall");
        object.SetLayer(12);
        object.GetTransform().SetPosition({at.x, at.y, 0.0f});
        object.AddComponent<BoxCollider2D>().SetSize(size);
    };
    // Straight away from the threat is shut; of the two ways beside it the upper one ends a
    // little farther from the threat but has a wall soon after, and the lower one is open.
    wall({1.3f, 0.0f}, {0.4f, 0.4f});
    wall({2.42f, 1.4f}, {0.6f, 0.6f});
    Step(1, 0.02f);  // a physics step puts the walls in place
    BotNavigator navigator(GetEngine());
    const Vector2 away = navigator.Retreat({0.0f, 0.0f}, {{-2.0f, -0.1f}});
    EXPECT_NEAR(away.x, 0.866f, 1e-3f);
    EXPECT_NEAR(away.y, -0.5f, 1e-3f);
}

TEST_F(BotNavigatorTest, AGoalKeptTrackOfWithoutADirectionIsSteeredToAsIfSteeredAllAlong) {
    // A wall with a way round below and above. Within one refresh the path searched from the
    // first step is kept, even by a step that would have gone the other way round.
    GridMap room(20, 13);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 20; ++x) room.SetWalkable({x, y}, x != 10 || y < 4 || y > 8);
    GetEngine().Service<PathfindingService>().SetGrid(room);
    const Vector2 goal{16.5f, 6.5f};
    const Vector2 below{3.5f, 1.5f}, between{3.5f, 6.5f}, above{3.5f, 11.5f};
    BotNavigator steered(GetEngine());
    BotNavigator tracked(GetEngine());
    steered.Steer(below, goal);
    steered.Steer(between, goal);
    const Vector2 direction = steered.Steer(above, goal);
    tracked.Track(below, goal);
    tracked.Track(between, goal);
    EXPECT_EQ(tracked.Steer(above, goal), direction);
    EXPECT_LT(direction.y, 0.0f) << "still the way round below";
}

}  // namespace
}  // namespace sb
