/*
 * Drives boxes into and out of each other in a real engine and checks which objects hear an enter,
 * an exit or a hit, and in which step. A test places a zone or wall and a mover, attaches
 * recorders, steps and then compares the shared log, which Heard empties on reading, so an
 * expectation covers just the callbacks since the previous one. Comparisons are mostly unordered,
 * because the order in which Box2D hands over contacts is not part of what is checked.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "physics_fixture.h"
#include "platform/core/log.h"

namespace sb::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

using ContactTest = PhysicsTest;

TEST_F(ContactTest, TriggerEntryAndExitReachBothSidesAndNothingSolidHappens) {
    auto& zone = StaticBox("Zone", {0, 0}, {2, 2}, true);
    auto& mover = Mover("Mover", {-3, 0});
    Record(zone);
    Record(mover);
    mover.SetVelocity({10, 0});

    // The zone's edge is at -1 and the mover reaches 0.25 ahead of its centre, so they overlap
    // from x = -1.25. At 0.2 m a step from -3, step 9 gets there with x = -1.2; a callback one
    // step late would still pass the first bound, but two steps late would fail the second.
    EXPECT_THAT(StepUntilHeard(), UnorderedElementsAre("Zone enter Mover", "Mover enter Zone"));
    EXPECT_GT(mover.Position().x, -1.25f);  // heard in the step the boxes first overlap
    EXPECT_LT(mover.Position().x, -0.95f);
    EXPECT_THAT(StepUntilHeard(), UnorderedElementsAre("Zone exit Mover", "Mover exit Zone"));
    EXPECT_GT(mover.Position().x, 1.25f);
    EXPECT_NEAR(mover.Velocity().x, 10.0f, 1e-4f);  // a trigger does not slow anything
}

// A wide trigger on a layer that meets only the player's: Box2D never pairs it with anything
// else, so a crowd of such triggers makes no contacts among itself.
TEST_F(ContactTest, ATriggerOnALayerThatMeetsOnlyThePlayersMeetsNothingElse) {
    // SetUp has already built an engine, so the files are written first and MakeEngine is called
    // again to read them.
    WriteAsset("layers.json", R"({"8": "Player", "9": "Enemy", "14": "Notice"})");
    WriteAsset("physics.json", R"({"layerMeetsOnly": {"Notice": ["Player"],
        "Nowhere": ["Player"], "Enemy": ["Ghost"]}})");
    // The capture has to exist before the engine is built, since the settings are read, and their
    // errors logged, during MakeEngine. One error is for the key Nowhere, the other for Ghost in
    // Enemy's list.
    LogCapture capture;
    MakeEngine();
    EXPECT_EQ(World().CollisionMask(14), LayerMask::None().With(8));
    EXPECT_FALSE(World().CollisionMask(9).Contains(14));
    EXPECT_EQ(capture.Count(LogLevel::Error), 2) << "the unknown layers are reported";

    // All three movers start inside this 3 by 3 zone, so only the layer masks can explain why just
    // one is heard. The player has no recorder, hence a single line instead of a pair.
    auto& notice = StaticBox("Notice", {0, 0}, {3, 3}, true, 14);
    Record(notice);
    Mover("Enemy", {0.8f, 0}, {0.5f, 0.5f}, 9);
    Mover("Other notice", {0.5f, 0.9f}, {0.5f, 0.5f}, 14);
    Mover("Player", {-0.8f, 0}, {0.5f, 0.5f}, 8);
    StepPhysics(2);
    EXPECT_THAT(Heard(), ElementsAre("Notice enter Player"));
}

TEST_F(ContactTest, SolidContactReportsOneCollisionToBothSidesAndBlocks) {
    auto& wall = StaticBox("Wall", {0, 0}, {1, 4});
    auto& mover = Mover("Mover", {-3, 0});
    auto& wallLog = Record(wall);
    auto& moverLog = Record(mover);
    mover.SetVelocity({10, 0});

    // The faces meet at x = -0.75, half the wall plus half the mover. The mover is at -0.8 after
    // 11 free steps and would be at -0.6 after the twelfth, so the wall has to stop it.
    EXPECT_THAT(StepUntilHeard(), UnorderedElementsAre("Wall hit Mover", "Mover hit Wall"));
    StepPhysics(20);
    EXPECT_THAT(Heard(), IsEmpty());  // resting against the wall is no new collision
    EXPECT_LT(mover.Position().x, -0.7f);
    EXPECT_NEAR(mover.Velocity().x, 0.0f, 1e-3f);

    // The recorder keeps its own copy of the collision, so it can still be read after the later
    // steps. Fields named collider, object and rigidbody describe the other party; otherCollider
    // is the receiver's own.
    const Collision2D& hit = moverLog.lastHit;
    EXPECT_EQ(hit.collider, &wall);
    EXPECT_EQ(hit.object, &wall.GetObject());
    EXPECT_EQ(hit.bodyObject, &wall.GetObject());
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.otherCollider, mover.GetComponent<BoxCollider2D>());
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);  // from the wall toward the mover
    EXPECT_NEAR(hit.point.x, -0.5f, 0.05f);
    // Velocity of the other party minus the receiver's own: the wall's 0 minus the mover's 10
    // gives -10.
    EXPECT_NEAR(hit.relativeVelocity.x, -10.0f, 1e-3f);
    EXPECT_NEAR(wallLog.lastHit.normal.x, 1.0f, 1e-4f);
    EXPECT_EQ(wallLog.lastHit.rigidbody, &mover);
}

TEST_F(ContactTest, TriggerTurnedSolidBlocksAndReportsACollision) {
    auto& door = StaticBox("Door", {0, 0}, {1, 4}, true);
    auto& mover = Mover("Mover", {-3, 0});
    Record(door);
    Record(mover);
    mover.SetVelocity({10, 0});
    // One step lets the door take part as a trigger before it changes. The mover is then at -2.8,
    // well short of it, so no trigger entry is left over in the log.
    StepPhysics();
    door.SetTrigger(false);

    EXPECT_THAT(StepUntilHeard(), UnorderedElementsAre("Door hit Mover", "Mover hit Door"));
    StepPhysics(20);
    EXPECT_LT(mover.Position().x, -0.7f);
}

TEST_F(ContactTest, DeactivationMidContactSendsTheExitAtOnceAndOnlyToTheOtherSide) {
    auto& zone = StaticBox("Zone", {0, 0}, {2, 2}, true);
    auto& mover = Mover("Mover", {0, 0});
    Record(zone);
    Record(mover);
    StepPhysics();
    ASSERT_THAT(Heard(), UnorderedElementsAre("Zone enter Mover", "Mover enter Zone"));

    mover.GetObject().SetActive(false);
    // Read without a step in between: the exit must come from inside SetActive, not from the next
    // step. The steps that follow check that it is not sent a second time.
    EXPECT_THAT(Heard(), ElementsAre("Zone exit Mover"));
    StepPhysics(3);
    EXPECT_THAT(Heard(), IsEmpty());

    mover.GetObject().SetActive(true);
    StepPhysics();
    EXPECT_THAT(Heard(), UnorderedElementsAre("Zone enter Mover", "Mover enter Zone"));

    // The same from the other side: now the zone leaves, so the mover is the one that hears the
    // exit.
    zone.GetObject().SetActive(false);
    EXPECT_THAT(Heard(), ElementsAre("Mover exit Zone"));
    zone.GetObject().SetActive(true);
    StepPhysics();
    ASSERT_THAT(Heard(), UnorderedElementsAre("Zone enter Mover", "Mover enter Zone"));

    // Disabling just the collider takes it out the same way.
    mover.GetComponent<BoxCollider2D>()->SetEnabled(false);
    EXPECT_THAT(Heard(), ElementsAre("Zone exit Mover"));
}

TEST_F(ContactTest, DestroyedObjectLeavesItsTriggersAndHearsNothingMore) {
    auto& zone = StaticBox("Zone", {0, 0}, {2, 2}, true);
    auto& doomed = Mover("Doomed", {0, 0});
    // The movers are 0.7 apart and each reaches 0.25, which leaves a gap of 0.2. They touch the
    // zone but not each other, so no hit lines mix into the log.
    auto& stays = Mover("Stays", {0, 0.7f});
    Record(zone);
    Record(stays);
    Record(doomed).onEnter = [&](Collider2D&) { GetEngine().Destroy(doomed.GetObject()); };

    StepPhysics();
    // Destruction waits for the end of the frame, so every entry of this step is heard; then
    // the zone hears the doomed one leave.
    EXPECT_THAT(Heard(),
                UnorderedElementsAre("Zone enter Doomed", "Doomed enter Zone", "Zone enter Stays",
                                     "Stays enter Zone", "Zone exit Doomed"));
    // The zone's and the remaining mover's; the doomed one's collider is gone by the end of the
    // same frame.
    EXPECT_EQ(World().ColliderCount(), 2u);
    StepPhysics(3);
    EXPECT_THAT(Heard(), IsEmpty());
}

TEST_F(ContactTest, ObjectDeactivatedByAnEarlierCallbackOfTheStepHearsNothing) {
    auto& zone = StaticBox("Zone", {0, 0}, {2, 2}, true);
    auto& a = Mover("A", {0, 0});
    auto& b = Mover("B", {0, 0.7f});
    Record(a);
    Record(b);
    // The first mover the zone hears about switches the other one off.
    bool switched = false;
    Record(zone).onEnter = [&](Collider2D& other) {
        // Acts on the first entry only. Without the flag, the entry after the rival's return would
        // switch off the other mover and add an exit to the log.
        if (std::exchange(switched, true)) return;
        SceneObject& rival = &other.GetObject() == &a.GetObject() ? b.GetObject() : a.GetObject();
        rival.SetActive(false);
    };

    StepPhysics();
    const std::vector<std::string> heard = Heard();
    // Which mover the zone meets first is up to Box2D, so the expectations are built from what was
    // actually heard.
    const bool aFirst = std::find(heard.begin(), heard.end(), "Zone enter A") != heard.end();
    const std::string first = aFirst ? "A" : "B";
    EXPECT_THAT(heard, UnorderedElementsAre("Zone enter " + first, first + " enter Zone"));

    // The switched-off one never entered, so it has no exit to give either.
    SceneObject& rival = aFirst ? b.GetObject() : a.GetObject();
    rival.SetActive(true);
    StepPhysics();
    EXPECT_THAT(Heard(),
                UnorderedElementsAre("Zone enter " + rival.name, rival.name + " enter Zone"));
}

TEST_F(ContactTest, IgnoredLayerPairEndsExistingContactsAndLetsBodiesThrough) {
    constexpr int kPlayer = 8;
    constexpr int kZones = 9;
    auto& zone = StaticBox("Zone", {0, 0}, {2, 2}, true, kZones);
    auto& mover = Mover("Mover", {0, 0}, {0.5f, 0.5f}, kPlayer);
    Record(zone);
    Record(mover);
    StepPhysics();
    ASSERT_THAT(Heard(), UnorderedElementsAre("Zone enter Mover", "Mover enter Zone"));

    // The layers are given in one order and queried in the other, as the setting holds for the
    // pair. Both objects stay active, so unlike a deactivation the exit reaches both sides, and it
    // comes with the next step.
    World().IgnoreLayerCollision(kZones, kPlayer);
    EXPECT_TRUE(World().GetIgnoreLayerCollision(kPlayer, kZones));
    StepPhysics();
    EXPECT_THAT(Heard(), UnorderedElementsAre("Zone exit Mover", "Mover exit Zone"));
    StepPhysics(2);
    EXPECT_THAT(Heard(), IsEmpty());

    World().IgnoreLayerCollision(kZones, kPlayer, false);
    StepPhysics();
    EXPECT_THAT(Heard(), UnorderedElementsAre("Zone enter Mover", "Mover enter Zone"));

    // A solid wall on an ignored layer is no wall.
    auto& wall = StaticBox("Wall", {3, 0}, {1, 4}, false, kZones);
    Record(wall);
    World().IgnoreLayerCollision(kZones, kPlayer);
    mover.SetVelocity({10, 0});
    StepPhysics(50);
    // A solid wall would hold the mover at about 2.25. Beyond 3.75 it has cleared the far face,
    // and 50 steps at 0.2 m carry it well past that.
    EXPECT_GT(mover.Position().x, 4.0f);
    EXPECT_THAT(Heard(), ElementsAre("Zone exit Mover", "Mover exit Zone"));
}

TEST_F(ContactTest, ChangingAnObjectsLayerRefiltersItsContacts) {
    auto& zone = StaticBox("Zone", {0, 0}, {2, 2}, true, 9);
    auto& mover = Mover("Mover", {0, 0}, {0.5f, 0.5f}, 8);
    // Set before any contact exists and for a layer nobody is on yet, so the later change of the
    // mover's layer is the only thing that can end the contact.
    World().IgnoreLayerCollision(9, 10);
    Record(zone);
    Record(mover);
    StepPhysics();
    ASSERT_THAT(Heard(), UnorderedElementsAre("Zone enter Mover", "Mover enter Zone"));
    mover.GetObject().SetLayer(10);
    StepPhysics(2);
    EXPECT_THAT(Heard(), UnorderedElementsAre("Zone exit Mover", "Mover exit Zone"));
}

TEST_F(ContactTest, ChildColliderReportsToItsObjectAndToTheBodysObject) {
    auto& body = Mover("Player", {-3, 0});
    body.GetObject().SetTag("Player");
    SceneObject& feet = Object("Feet", {-3, 0}, 0, &body.GetObject().GetTransform());
    feet.AddComponent<BoxCollider2D>().SetTrigger(true);
    auto& pickup = StaticBox("Pickup", {0, 0}, {1, 1}, true);
    auto& wall = StaticBox("Wall", {3, 0}, {1, 4});
    Record(body);
    Record(feet);
    Record(pickup);
    auto& wallLog = Record(wall);
    body.SetVelocity({10, 0});

    // The body's own box and the child's trigger both reach the pickup, in some order.
    std::vector<std::string> heard;
    // The two colliders may reach the pickup in different steps, so lines are gathered over
    // several steps until all five are in.
    for (int i = 0; i < 100 && heard.size() < 5; ++i) {
        StepPhysics();
        for (auto& line : Heard()) heard.push_back(line);
    }
    // The player hears the pickup twice: once for its own box and once for the child's trigger,
    // which reports to the feet and also to the object holding the body.
    EXPECT_THAT(heard, UnorderedElementsAre("Pickup enter Player", "Player enter Pickup",
                                            "Pickup enter Feet", "Feet enter Pickup",
                                            "Player enter Pickup"));
    EXPECT_NEAR(feet.GetTransform().Position().x, body.Position().x, 1e-5f);

    // Waits on lastHit instead of the log, because the child's trigger may enter the wall first
    // and that writes a line without being a collision.
    for (int i = 0; i < 100 && wallLog.lastHit.collider == nullptr; ++i) StepPhysics();
    EXPECT_EQ(wallLog.lastHit.object, &body.GetObject());
    EXPECT_EQ(wallLog.lastHit.bodyObject, &body.GetObject());
}

TEST_F(ContactTest, CallbackThatThrowsIsLoggedAndTheOthersStillRun) {
    auto& zone = StaticBox("Zone", {0, 0}, {2, 2}, true);
    auto& mover = Mover("Mover", {0, 0});
    Record(zone).onEnter = [](Collider2D&) { throw std::runtime_error("boom"); };
    Record(mover);
    LogCapture capture;
    StepPhysics();
    // The recorder writes its note before running the hook, so the zone's line is there although
    // its callback throws.
    EXPECT_THAT(Heard(), UnorderedElementsAre("Zone enter Mover", "Mover enter Zone"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "boom"));
}

}  // namespace
}  // namespace sb::testing
