/*
 * Checks how an enemy notices, follows and faces the player. Each test lays out a grid, walls and
 * enemies through the fixture's Load, steps whole frames, and reads the follower's state
 * (tracking, path, waypoint) or its position. Paths are refreshed while the game runs, so tests
 * that move the player or open a door wait long enough for a refresh before they look. Two tables
 * cover the exact waypoint reach and the mirroring of sprites.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "enemies/enemy_graphics.h"
#include "enemies/slimeball.h"
#include "enemy_fixture.h"
#include "platform/pathfinding/path_movement_agent.h"
#include "platform/pathfinding/pathfinding_service.h"

namespace sb::testing {
namespace {

TEST_F(EnemyTest, AFollowerWaitsForItsTargetInRangeOrForTheWordToChaseFromAnywhere) {
    // Six enemies, so that the level does not yet make the last few chase from anywhere.
    Load({Grid({-20, -20}, {80, 20}), Enemy("Far", {60, 0}), Enemy("Near", {0, 8}),
          Enemy("Locked", {0, -8}, {}, {{"locked", true}}), Enemy("Far2", {60, 10}),
          Enemy("Far3", {60, -10}), Enemy("Far4", {70, 0})});
    // A full second would be ample for a path request, so a missing path on "Far" means that none
    // was asked for.
    Run(1.0f);
    EXPECT_TRUE(AI("Near").IsTracking());
    EXPECT_FALSE(AI("Far").IsTracking());
    EXPECT_FALSE(AI("Far").HasPath());
    EXPECT_FLOAT_EQ(Find("Far")->GetTransform().Position().x, 60.0f);
    EXPECT_TRUE(AI("Far").canMove);
    EXPECT_TRUE(AI("Locked").canMove);  // the controller lets it, yet it never follows
    EXPECT_FALSE(AI("Locked").IsTracking());

    // Sets by hand the flag that the level sets once five enemies are left. Tracking starts on the
    // next frame; the second that follows gives time for a path and some movement.
    AI("Far").dontRequireRange = true;
    Frames(1);
    EXPECT_TRUE(AI("Far").IsTracking());
    Run(1.0f);
    EXPECT_LT(Find("Far")->GetTransform().Position().x, 59.5f);
    EXPECT_FALSE(AI("Locked").IsTracking());
    EXPECT_FLOAT_EQ(Find("Locked")->GetTransform().Position().y, -8.0f);
}

TEST_F(EnemyTest, TheLastFiveChaseFromAnyDistanceOnceTheLevelSaysSo) {
    std::vector<Json> objects{Grid({-20, -40}, {80, 40})};
    // The enemies stand 60 or more units from the player at the origin, too far to notice it by
    // range.
    for (int i = 0; i < 6; ++i)
        objects.push_back(Enemy('E' + std::to_string(i), {60, 6.0f * static_cast<float>(i)}));
    Load(objects);
    Run(1.0f);
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(AI('E' + std::to_string(i)).IsTracking()) << i;

    // This kill brings the count from six to five, and the survivors are then released from the
    // range rule within two frames.
    Find("E0")->SendMessage("TakeDamage", 1000.0f);
    Frames(2);
    for (int i = 1; i < 6; ++i) {
        EXPECT_TRUE(AI('E' + std::to_string(i)).dontRequireRange) << i;
        EXPECT_TRUE(AI('E' + std::to_string(i)).IsTracking()) << i;
    }
}

TEST_F(EnemyTest, ATrackingFollowerAsksForAFreshPathEveryHalfSecondWhereverTheTargetGoes) {
    Load({Grid({-20, -40}, {20, 40}), Enemy("E", {-10, 0}, {}, {{"trackingRange", 25}})}, 2,
         {10, 0});
    // A refresh is recognised by a new last waypoint. The player moves 0.15 units a frame, or 4.8
    // in the 32 frames of half a second, which is several one-unit cells, so consecutive refreshes
    // end in different places. 200 frames hold about six of them.
    std::vector<double> changes;
    Vector2 goal{};
    for (int i = 0; i < 200; ++i) {
        // The target walks away, beyond the tracking range: once noticed it is followed.
        MovePlayer({10, 0.15f * static_cast<float>(i)});
        Frames(1);
        const auto& path = AI("E").CurrentPath();
        if (!path || path->waypoints.empty() || path->waypoints.back() == goal) continue;
        goal = path->waypoints.back();
        changes.push_back(Now());
    }
    ASSERT_GE(changes.size(), 5u);
    for (size_t i = 1; i < changes.size(); ++i)
        EXPECT_NEAR(changes[i] - changes[i - 1], 0.5, 1e-6) << i;
    EXPECT_GT(AI("E").Distance(), 25.0f);
    // The tolerance of 1.5 units is ten frames of the player's walk, so the final path has to come
    // from close to the end of the loop.
    EXPECT_NEAR(goal.y, 0.15f * 199, 1.5f);
}

TEST_F(EnemyTest, AFollowerTakesThePathAroundAWallToReachThePlayer) {
    Load({Grid({-12, -12}, {12, 12}), Wall("Wall", {0, 0}, {1, 10}),
          Enemy("E", {-6, 0}, {{"locked", true}}, {{"speed", 1500}})},
         2, {6, 0});
    // The enemy was locked by its controller, not by its AI, so this call is what sets it walking.
    Controller("E").UnlockEnemy();
    // The wall spans y from -5 to 5 and both parties stand at y = 0, so a path that goes round has
    // to leave that band. The loop gives up after 640 frames, ten seconds.
    float widest = 0;
    for (int i = 0; i < 64 * 10 && DistanceToPlayer("E") > 1.5f; ++i) {
        Frames(1);
        widest = std::max(widest, std::abs(Find("E")->GetTransform().Position().y));
    }
    EXPECT_LE(DistanceToPlayer("E"), 1.5f);
    EXPECT_GT(widest, 5.0f);  // went round the end of the wall
}

TEST_F(EnemyTest, AFollowerKeepsItsPathWhenTheTargetCannotBeReached) {
    // A walled room that nothing outside can enter.
    Load({Grid({-20, -12}, {20, 12}), Wall("North", {10, 3}, {7, 1}),
          Wall("South", {10, -3}, {7, 1}), Wall("West", {7, 0}, {1, 7}),
          Wall("East", {13, 0}, {1, 7}),
          Enemy("E", {-15, 0}, {}, {{"speed", 100}, {"trackingRange", 50}})},
         2, {0, 8});
    // The player first stands outside the room, at (0, 8), so that there is a good path to keep.
    // The low speed leaves the enemy still on its way when the paths are compared.
    Run(1.0f);
    ASSERT_TRUE(AI("E").HasPath());
    const std::vector<Vector2> before = AI("E").CurrentPath()->waypoints;
    ASSERT_FALSE(before.empty());

    MovePlayer({10, 0});
    Run(1.5f);  // three refreshes, each without a way in
    ASSERT_TRUE(AI("E").HasPath());
    // A failed search must not replace the path in use: the old waypoints stay, without an error
    // mark.
    EXPECT_FALSE(AI("E").CurrentPath()->error);
    EXPECT_EQ(AI("E").CurrentPath()->waypoints, before);
}

TEST_F(EnemyTest, AFollowerWalksThroughADoorOnceItOpens) {
    // A wall from edge to edge of the grid, closed in the middle by a door.
    Load({Grid({-12, -12}, {12, 12}), Wall("WallLow", {0, -6.5f}, {1, 11}),
          Wall("WallHigh", {0, 6.5f}, {1, 11}), Wall("Door", {0, 0}, {1, 2}),
          Enemy("E", {-6, 0}, {{"locked", true}}, {{"speed", 1500}})},
         2, {6, 0});
    Controller("E").UnlockEnemy();
    Run(2.0f);
    // The enemy started 12 units away. Had it walked up to the wall it would be about 6.5 away, so
    // more than 10 shows that it hardly left its place.
    EXPECT_GT(DistanceToPlayer("E"), 10.0f);  // no way through

    // Taking the door away is all the test does; the next path refresh has to see the opening
    // without being told.
    Find("Door")->SetActive(false);
    float widest = 0;
    for (int i = 0; i < 64 * 10 && DistanceToPlayer("E") > 1.5f; ++i) {
        Frames(1);
        widest = std::max(widest, std::abs(Find("E")->GetTransform().Position().y));
    }
    EXPECT_LE(DistanceToPlayer("E"), 1.5f);
    // The doorway spans y from -1 to 1, and the enemy's centre must stay close to it.
    EXPECT_LT(widest, 1.5f);  // straight through the doorway
}

TEST_F(EnemyTest, ARangedEnemyComesWithinRangeThenStandsAndFires) {
    Load({Grid({-20, -10}, {10, 10}),
          Enemy("E", {-15, 0}, {{"isRanged", true}, {"range", 4}, {"rateOfFire", 1}},
                {{"speed", 1500}})});
    Run(6.0f);
    // It starts 15 units away with a range of 4. The band from 3 to 4.5 allows for the frame on
    // which it stops and for sliding a little further in.
    EXPECT_LE(DistanceToPlayer("E"), 4.5f);
    EXPECT_GE(DistanceToPlayer("E"), 3.0f);
    EXPECT_FALSE(AI("E").canMove);
    EXPECT_FALSE(GetEngine().FindObjectsOfType<Slimeball>().empty());
}

// The reach is 1.2 and the comparison is strict: from 1.1 away the first waypoint is passed and
// the index becomes 1, from exactly 1.2 it stays 0.
struct WaypointCase {
    float distance;
    int waypointAfterOneStep;
};
class EnemyWaypointTest : public EnemyTest, public ::testing::WithParamInterface<WaypointCase> {};

TEST_P(EnemyWaypointTest, AWaypointCloserThanTheReachCountsAsReached) {
    // Cells of 4 units: the path starts at the centre (2, 2) of the enemy's cell.
    Load({Grid({-8, -8}, {24, 8}, 4.0f),
          Enemy("E", {2 + GetParam().distance, 2}, {}, {{"nextWaypointDistance", 1.2}})},
         2, {22, 2});
    // The path arrives some frames after loading. The index has to be read on the very frame it
    // appears, because the step after that may already advance it.
    for (int i = 0; i < 10 && !AI("E").HasPath(); ++i) Frames(1);
    ASSERT_TRUE(AI("E").HasPath());
    ASSERT_EQ(AI("E").CurrentPath()->waypoints.front(), Vector2(2, 2));
    EXPECT_EQ(AI("E").CurrentWaypoint(), 0);
    Frames(1);
    EXPECT_EQ(AI("E").CurrentWaypoint(), GetParam().waypointAfterOneStep);
}

INSTANTIATE_TEST_SUITE_P(Table, EnemyWaypointTest,
                         ::testing::Values(WaypointCase{1.1f, 1}, WaypointCase{1.2f, 0}));

struct FacingCase {
    const char* name;
    Vector2 player;
    float scaleX;  // 0.5: left as it was
};
// Two components mirror sprites: EnemyAI turns its graphics child, and EnemyGraphics turns the
// object it sits on, following a separate path agent. Both must give the same answer.
class EnemyFacingTest : public EnemyTest, public ::testing::WithParamInterface<FacingCase> {};

TEST_P(EnemyFacingTest, SpritesMirrorWhenPushedRightAndStayPutWhenPushedStraight) {
    const FacingCase c = GetParam();
    const Vector2 at{0.5f, 0.5f};  // a cell centre, so that an upward path has no sideways part
    Load({Grid({-10, -10}, {10, 10}), Enemy("E", at, {}, {{"speed", 100}}),
          R"({"name": "Walker", "position": [0.5, 0.5], "components": [
              {"type": "PathMovementAgent", "target": "Player", "canMove": false},
              {"type": "EnemyGraphics", "aiPath": "Walker"}]})"},
         2, c.player);
    // The starting scale of 0.5 is neither 1 nor -1, so a sprite that was left alone can be told
    // from one that was set to face left.
    Find("E/GFX")->GetTransform().SetLocalScale({0.5f, 1, 1});
    Find("Walker")->GetTransform().SetLocalScale({0.5f, 1, 1});
    Run(0.5f);
    EXPECT_FLOAT_EQ(Find("E/GFX")->GetTransform().LocalScale().x, c.scaleX);
    EXPECT_FLOAT_EQ(Find("Walker")->GetTransform().LocalScale().x, c.scaleX);
}

INSTANTIATE_TEST_SUITE_P(Table, EnemyFacingTest,
                         ::testing::Values(FacingCase{"Right", {8.5f, 0.5f}, -1.0f},
                                           FacingCase{"Left", {-7.5f, 0.5f}, 1.0f},
                                           FacingCase{"Up", {0.5f, 8.5f}, 0.5f}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace sb::testing
