#include <gtest/gtest.h>

#include "app/bot_navigator.h"
#include "platform/core/engine.h"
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

}  // namespace
}  // namespace sb
