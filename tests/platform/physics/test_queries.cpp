#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "physics_fixture.h"
#include "platform/core/log.h"

namespace sb::testing {
namespace {

using ::testing::ElementsAre;

constexpr int kPlayer = 8;
constexpr int kEnemy = 9;

/// Along +x from the origin: the caster's own box, a box on the ignore-ray-cast layer, a
/// trigger, an enemy and a wall.
class RaycastTest : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        StaticBox("Self", {0, 0}, {1, 1}, false, kPlayer);
        StaticBox("Unseen", {2, 0}, {1, 1}, false, Layers::kIgnoreRaycast);
        StaticBox("Zone", {4, 0}, {1, 1}, true, 0);
        StaticBox("Enemy", {6, 0}, {1, 1}, false, kEnemy);
        StaticBox("Wall", {8, 0}, {1, 1}, false, 0);
        StepPhysics();  // field edits made after adding the colliders take effect
    }
    static std::string Name(const RaycastHit2D& hit) {
        return hit ? hit.object->name : std::string("nothing");
    }
};

TEST_F(RaycastTest, FirstColliderAlongTheRayOutsideTheSkippedLayers) {
    const LayerMask all;
    const LayerMask notSelf = all.Without(kPlayer);
    struct Case {
        Vector2 origin;
        LayerMask mask;
        float distance;
        const char* expected;
        float expectedDistance;
    } cases[] = {
        {{0, 0}, all, 20, "Self", 0.0f},      // starts inside its own box
        {{0, 0}, notSelf, 20, "Zone", 3.5f},  // the ignore-ray-cast box is never hit
        {{0, 0}, notSelf.Without(0), 20, "Enemy", 5.5f},
        {{0, 0}, LayerMask::Only(Layers::kIgnoreRaycast), 20, "nothing", 0.0f},
        {{0, 0}, notSelf, 3.4f, "nothing", 0.0f},  // too short
        {{9, 0}, all, 20, "nothing", 0.0f},        // past everything
    };
    for (const Case& c : cases) {
        const RaycastHit2D hit = World().Raycast(c.origin, {1, 0}, c.distance, c.mask);
        EXPECT_EQ(Name(hit), c.expected) << "mask " << c.mask.bits << " distance " << c.distance;
        if (hit) {
            EXPECT_NEAR(hit.distance, c.expectedDistance, 1e-4f) << c.expected;
            EXPECT_NEAR(hit.point.x, c.origin.x + c.expectedDistance, 1e-4f);
        }
    }
}

TEST_F(RaycastTest, SettingsDecideAboutTriggersAndRaysStartingInside) {
    World().SetQueriesHitTriggers(false);
    World().SetQueriesStartInColliders(false);
    const RaycastHit2D hit = World().Raycast({0, 0}, {2, 0}, 20);
    EXPECT_EQ(Name(hit), "Enemy");
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-5f);
    EXPECT_NEAR(hit.fraction, 5.5f / 20.0f, 1e-5f);
    EXPECT_EQ(Name(World().Raycast({0, 0}, {0, 0}, 20)), "nothing");  // no direction
}

/// A ray starting inside several colliders is held by the first of them to enter the world
/// that the mask lets through, wherever it sits in the trees; a ray meeting two faces at the
/// same distance hits the collider that entered first. The same answers come while the layers
/// hold only bodiless colliders and once a body's collider sits on one of them.
TEST_F(PhysicsTest, RaysHeldAtTheStartOrTiedGoToTheFirstColliderEntered) {
    StaticBox("Wide", {0, 0}, {3, 3}, false, kEnemy);
    StaticBox("Narrow", {0, 0}, {1, 1}, false, 0);
    StaticBox("Upper", {5.5f, 0.5f}, {1, 1}, false, kPlayer);   // both faces at x = 5, and
    StaticBox("Lower", {5.5f, -0.5f}, {1, 1}, false, kPlayer);  // the ray runs along their seam
    StepPhysics();
    const LayerMask all;
    struct Case {
        LayerMask mask;
        const char* expected;
        float expectedDistance;
    } cases[] = {
        {all, "Wide", 0.0f},
        {all.Without(kEnemy), "Narrow", 0.0f},
        {LayerMask::Only(kPlayer), "Upper", 5.0f},
        {LayerMask::Only(kPlayer).With(kEnemy), "Wide", 0.0f},
    };
    for (const char* world : {"bodiless", "with a body"}) {
        for (const Case& c : cases) {
            const RaycastHit2D hit = World().Raycast({0, 0}, {1, 0}, 20, c.mask);
            ASSERT_TRUE(hit) << world << ": " << c.expected;
            EXPECT_EQ(hit.object->name, c.expected) << world;
            EXPECT_NEAR(hit.distance, c.expectedDistance, 1e-5f) << world << ": " << c.expected;
        }
        Mover("Far", {0, 50}, {1, 1}, kPlayer);
        StepPhysics();
    }
    World().SetQueriesStartInColliders(false);
    EXPECT_EQ(World().Raycast({0, 0}, {1, 0}, 20).object->name, "Upper");
}

/// Rays see a bodiless collider where code last put it, on its current layer, and not at all
/// once it has left the world.
TEST_F(PhysicsTest, RaysFollowBodilessCollidersMovedRelayeredOrRemoved) {
    BoxCollider2D& door = StaticBox("Door", {5, 0}, {1, 1}, false, kEnemy);
    StaticBox("Wall", {9, 0}, {1, 1}, false, kEnemy);
    StepPhysics();
    const LayerMask enemies = LayerMask::Only(kEnemy);
    auto first = [&](LayerMask mask) {
        const RaycastHit2D hit = World().Raycast({0, 0}, {1, 0}, 20, mask);
        return hit ? hit.object->name + " " + std::to_string(hit.distance) : std::string("none");
    };
    EXPECT_EQ(first(enemies), "Door 4.500000");
    door.GetTransform().SetPosition(Vector2{3, 0});
    StepPhysics();
    EXPECT_EQ(first(enemies), "Door 2.500000");
    door.GetObject().SetLayer(kPlayer);
    StepPhysics();
    EXPECT_EQ(first(enemies), "Wall 8.500000");
    EXPECT_EQ(first(LayerMask::Only(kPlayer)), "Door 2.500000");
    door.SetEnabled(false);
    StepPhysics();
    EXPECT_EQ(first(LayerMask::Only(kPlayer)), "none");
}

TEST_F(RaycastTest, OverlapQueriesListCollidersInEntryOrder) {
    auto names = [](const std::vector<Collider2D*>& found) {
        std::vector<std::string> out;
        for (Collider2D* c : found) out.push_back(c->GetObject().name);
        return out;
    };
    EXPECT_THAT(names(World().OverlapCircle({5, 0}, 1.2f)), ElementsAre("Zone", "Enemy"));
    EXPECT_THAT(names(World().OverlapPoint({6.2f, 0.4f})), ElementsAre("Enemy"));
    EXPECT_THAT(names(World().OverlapBox({{-1, -1}, {2.6f, 1}}, LayerMask().Without(kPlayer))),
                ElementsAre("Unseen"));
}

TEST_F(PhysicsTest, SettingsFileSetsTheLayerMatrixAndBadEntriesAreReported) {
    WriteAsset("layers.json", R"({"8": "Player", "10": "PlayerBullet"})");
    WriteAsset("physics.json", R"({"ignoreLayerCollisions": [["Player", "PlayerBullet"],
        ["Player", "Nowhere"], [8], [4294967297, 8]], "queriesHitTriggers": false,
        "velocityIterations": "many", "positionIterations": 4294967297})");
    LogCapture capture;
    MakeEngine();
    EXPECT_TRUE(World().GetIgnoreLayerCollision(10, 8));
    EXPECT_FALSE(World().GetIgnoreLayerCollision(8, 8));
    EXPECT_FALSE(World().CollisionMask(8).Contains(10));
    EXPECT_FALSE(World().QueriesHitTriggers());
    EXPECT_FALSE(World().GetIgnoreLayerCollision(1, 8)) << "a huge layer number does not wrap to 1";
    EXPECT_EQ(capture.Count(LogLevel::Error), 5);

    WriteAsset("physics.json", "{not json");
    MakeEngine();
    EXPECT_FALSE(World().GetIgnoreLayerCollision(10, 8));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "not a JSON object"));
    World().IgnoreLayerCollision(40, 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "out of range"));
}

}  // namespace
}  // namespace sb::testing
