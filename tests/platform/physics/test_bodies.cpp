#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <utility>

#include "physics_fixture.h"
#include "platform/core/log.h"

namespace sb::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

using BodyTest = PhysicsTest;

constexpr float kStep = 0.02f;

TEST_F(BodyTest, ImpulseChangesVelocityAtOnceAndForceActsThroughOneStep) {
    auto& rb = Mover("Body", {0, 0});
    rb.SetMass(2.0f);
    rb.AddImpulse({4, 0});
    EXPECT_NEAR(rb.Velocity().x, 2.0f, 1e-5f);  // at once, before any step

    rb.AddForce({0, 100});
    StepPhysics();
    EXPECT_NEAR(rb.Velocity().y, 100.0f / 2.0f * kStep, 1e-4f);
    StepPhysics();  // a force lasts one step
    EXPECT_NEAR(rb.Velocity().y, 1.0f, 1e-4f);
    EXPECT_NEAR(rb.Position().x, 2.0f * 2 * kStep, 1e-4f);
    EXPECT_NEAR(rb.GetObject().GetTransform().Position().x, rb.Position().x, 0.0f);
}

TEST_F(BodyTest, MovePositionArrivesInOneStepAndLeavesNoVelocityBehind) {
    auto& rb = Mover("Body", {0, 0});
    rb.SetLinearDrag(3.0f);
    rb.GetObject().GetTransform().SetPosition(Vector3{1, 1, 5});
    rb.MovePosition({1.3f, 0.8f});
    StepPhysics();
    const Vector3 p = rb.GetObject().GetTransform().Position();
    EXPECT_NEAR(p.x, 1.3f, 1e-4f);
    EXPECT_NEAR(p.y, 0.8f, 1e-4f);
    EXPECT_FLOAT_EQ(p.z, 5.0f);  // depth is for drawing and stays
    EXPECT_NEAR(rb.Velocity().Magnitude(), 0.0f, 1e-5f);
    StepPhysics();
    EXPECT_NEAR(rb.Position().x, 1.3f, 1e-4f);
}

TEST_F(BodyTest, ABodyUnderATurnedScaledParentKeepsItsDepthAsItMoves) {
    SceneObject& holder = Object("Holder", {2, 1});
    holder.GetTransform().SetLocalPosition(Vector3{2, 1, 2});
    holder.GetTransform().SetLocalScale({2, 2, 3});
    holder.GetTransform().SetLocalRotation(30.0f);
    auto& rb = Mover("Body", {0, 0});
    rb.GetObject().GetTransform().SetParent(&holder.GetTransform());
    rb.GetObject().GetTransform().SetPosition(Vector3{4, 4, 5});
    rb.SetVelocity({1, 0});
    StepPhysics(2);
    const Vector3 p = rb.GetObject().GetTransform().Position();
    EXPECT_NEAR(p.x, 4.0f + 2 * kStep, 1e-4f);
    EXPECT_NEAR(p.y, 4.0f, 1e-4f);
    EXPECT_FLOAT_EQ(p.z, 5.0f);
}

TEST_F(BodyTest, MovePositionCollidesOnTheWay) {
    StaticBox("Wall", {1, 0}, {0.2f, 4});
    auto& rb = Mover("Body", {0, 0});
    for (int i = 0; i < 10; ++i) {
        rb.MovePosition(rb.Position() + Vector2{0.1f, 0});
        StepPhysics();
    }
    EXPECT_LT(rb.Position().x, 1.0f - 0.1f - 0.25f + 0.02f);
}

TEST_F(BodyTest, ObjectMovedInCodeTakesItsBodyAlong) {
    auto& rb = Mover("Body", {0, 0});
    rb.SetVelocity({1, 0});
    StepPhysics();
    rb.GetObject().GetTransform().SetPosition(Vector3{10, 10});
    rb.GetObject().GetTransform().SetRotation(90.0f);
    StepPhysics();
    EXPECT_NEAR(rb.Position().x, 10.0f + kStep, 1e-4f);
    EXPECT_NEAR(rb.GetObject().GetTransform().Rotation(), 90.0f, 1e-3f);
    const Bounds2D b = rb.GetComponent<BoxCollider2D>()->Bounds();
    EXPECT_NEAR(b.Centre().y, 10.0f, 1e-3f);
}

TEST_F(BodyTest, SpinTurnsTheTransformUnlessRotationIsFixed) {
    auto& spinning = Mover("Spinning", {0, 0});
    auto& fixed = Mover("Fixed", {5, 0});
    fixed.SetFixedRotation(true);
    spinning.SetAngularVelocity(90.0f);
    fixed.SetAngularVelocity(90.0f);
    spinning.SetAngularDrag(0.0f);
    fixed.SetAngularDrag(0.0f);
    StepPhysics(10);
    EXPECT_NEAR(spinning.GetObject().GetTransform().Rotation(), 90.0f * 10 * kStep, 1e-2f);
    EXPECT_NEAR(fixed.GetObject().GetTransform().Rotation(), 0.0f, 1e-5f);
}

TEST_F(BodyTest, DragSlowsAndKinematicBodiesIgnoreContacts) {
    auto& dragged = Mover("Dragged", {0, 10});
    dragged.SetLinearDrag(1.0f);
    dragged.SetVelocity({5, 0});
    StepPhysics(50);
    EXPECT_LT(dragged.Velocity().x, 5.0f * 0.4f);
    EXPECT_GT(dragged.Velocity().x, 0.0f);

    auto& pusher = Mover("Pusher", {-2, 0});
    pusher.SetBodyType(RigidbodyType2D::kKinematic);
    pusher.SetVelocity({5, 0});
    auto& pushed = Mover("Pushed", {0, 0});
    StepPhysics(20);
    EXPECT_NEAR(pusher.Velocity().x, 5.0f, 1e-4f);
    EXPECT_NEAR(pusher.Position().x, -2.0f + 5.0f * 20 * kStep, 1e-3f);
    EXPECT_GT(pushed.Position().x, 0.5f);
}

TEST_F(BodyTest, ChildColliderMovesWithItsBodyAndFallsBackToStaticWithoutIt) {
    auto& rb = Mover("Body", {0, 0});
    SceneObject& arm = Object("Arm", {2, 0}, 0, &rb.GetObject().GetTransform());
    auto& hand = arm.AddComponent<CircleCollider2D>();
    hand.SetRadius(0.25f);
    EXPECT_EQ(hand.AttachedRigidbody(), &rb);
    rb.SetVelocity({0, 1});
    rb.SetAngularVelocity(90.0f);
    rb.SetAngularDrag(0.0f);
    StepPhysics(50);  // a quarter turn: the arm now points up from the body
    const Vector2 centre = hand.Bounds().Centre();
    EXPECT_NEAR(centre.x, rb.Position().x, 1e-2f);
    EXPECT_NEAR(centre.y, rb.Position().y + 2.0f, 1e-2f);

    rb.SetEnabled(false);
    EXPECT_EQ(hand.AttachedRigidbody(), nullptr);
    EXPECT_TRUE(hand.IsInWorld());
    EXPECT_EQ(World().BodyCount(), 0u);
}

/// Runs a hook once, the next time it stops being live; placed between a body and a collider
/// it sees the world after the body has left and before the collider does.
class DisableHook : public Component {
  public:
    std::function<void()> onDisable;
    void OnDisable() override {
        if (auto hook = std::exchange(onDisable, nullptr)) hook();
    }
};

// An object going inactive or away takes its colliders along with its body: they never stand
// in the world as static walls on the way out, so queries never find them and the sleeping
// body beside them sleeps on.
TEST_F(BodyTest, AnObjectGoingAwayTakesItsCollidersWithItsBodyAndWakesNothing) {
    for (const bool destroyed : {true, false}) {
        SCOPED_TRACE(destroyed ? "destroyed" : "deactivated");
        MakeEngine();
        auto& sleeper = Mover("Sleeper", {0, 0.6f});  // a tenth of a metre from the shot
        SceneObject& shot = Object("Shot", {0, 0});
        auto& body = shot.AddComponent<Rigidbody2D>();
        auto& hook = shot.AddComponent<DisableHook>();
        shot.AddComponent<BoxCollider2D>().SetSize({0.5f, 0.5f});
        SceneObject& tip = Object("Tip", {0.5f, 0}, 0, &shot.GetTransform());
        auto& tipCollider = tip.AddComponent<CircleCollider2D>();
        tipCollider.SetRadius(0.1f);
        Record(StaticBox("Zone", {0.65f, 0}, {0.2f, 0.2f}, true));  // over the tip's end only
        Record(tip);
        StepPhysics(40);
        ASSERT_FALSE(sleeper.IsAwake());
        ASSERT_EQ(tipCollider.AttachedRigidbody(), &body);
        ASSERT_THAT(Heard(), UnorderedElementsAre("Zone enter Tip", "Tip enter Zone"));

        std::vector<Collider2D*> seenOnTheWayOut{nullptr};
        size_t collidersOnTheWayOut = 0;
        hook.onDisable = [&] {
            seenOnTheWayOut = World().OverlapBox({{-0.3f, -0.3f}, {0.45f, 0.3f}});
            collidersOnTheWayOut = World().ColliderCount();
        };
        if (destroyed) {
            GetEngine().Destroy(shot);
            StepPhysics();  // the step, then the destruction at the frame's end
        } else {
            shot.SetActive(false);
        }
        EXPECT_THAT(seenOnTheWayOut, IsEmpty());
        EXPECT_EQ(collidersOnTheWayOut, 2u);                 // the sleeper's and the zone's
        EXPECT_THAT(Heard(), ElementsAre("Zone exit Tip"));  // the leaving side hears nothing
        EXPECT_FALSE(sleeper.IsAwake());
        EXPECT_EQ(World().BodyCount(), 1u);
        if (destroyed) continue;

        shot.SetActive(true);  // all of it comes back, the tip on the body again
        StepPhysics();
        EXPECT_EQ(World().ColliderCount(), 4u);
        EXPECT_EQ(tipCollider.AttachedRigidbody(), &body);
    }
}

// A callback of the same pass may keep a collider that was leaving with its body's object:
// moved out from under it, or the object made active again. It is back in the world by the
// next step, static or on the body again.
TEST_F(BodyTest, AColliderKeptByACallbackOfTheLeavingPassIsBackInTheWorldByTheNextStep) {
    for (const bool movedOut : {true, false}) {
        SCOPED_TRACE(movedOut ? "moved out" : "made active again");
        MakeEngine();
        SceneObject& carrier = Object("Carrier", {0, 0});
        auto& body = carrier.AddComponent<Rigidbody2D>();
        auto& hook = carrier.AddComponent<DisableHook>();
        SceneObject& arm = Object("Arm", {2, 0}, 0, &carrier.GetTransform());
        auto& hand = arm.AddComponent<CircleCollider2D>();
        hand.SetRadius(0.25f);
        StepPhysics();
        hook.onDisable = [&] {
            if (movedOut) {
                arm.GetTransform().SetParent(nullptr);
            } else {
                carrier.SetActive(true);
            }
        };
        if (movedOut) {
            GetEngine().Destroy(carrier);
            StepPhysics();
        } else {
            carrier.SetActive(false);
        }
        StepPhysics();
        ASSERT_TRUE(hand.IsActiveAndEnabled());
        EXPECT_TRUE(hand.IsInWorld());
        EXPECT_EQ(hand.AttachedRigidbody(), movedOut ? nullptr : &body);
        EXPECT_THAT(World().OverlapPoint({2, 0}), ElementsAre(&hand));
    }
}

// The world hears of edits rather than looking for them each step, so every way of moving a
// collider from above must still reach it.
TEST_F(BodyTest, MovesMadeAnywhereAboveAColliderReachItAtTheNextStep) {
    SceneObject& holder = Object("Holder", {0, 0});
    SceneObject& post = Object("Post", {1, 0}, 0, &holder.GetTransform());
    auto& box = post.AddComponent<BoxCollider2D>();  // static: no body above it
    auto& rb = Mover("Body", {10, 0});
    SceneObject& arm = Object("Arm", {11, 0}, 0, &rb.GetObject().GetTransform());
    auto& hand = arm.AddComponent<CircleCollider2D>();
    StepPhysics();

    holder.GetTransform().SetPosition(Vector3{0, 5});        // a parent without physics moves
    rb.GetObject().GetTransform().SetLocalScale({3, 1, 1});  // the body's scale spreads its child
    hand.SetRadius(0.25f);
    StepPhysics();
    EXPECT_NEAR(box.Bounds().Centre().y, 5.0f, 1e-4f);
    EXPECT_NEAR(hand.Bounds().Centre().x, 13.0f, 1e-3f);
    EXPECT_NEAR(hand.Bounds().Size().x, 0.5f, 1e-3f);

    post.GetTransform().SetParent(&rb.GetObject().GetTransform(), false);  // now under the body
    rb.SetVelocity({0, 5});
    StepPhysics(2);
    EXPECT_EQ(box.AttachedRigidbody(), &rb);
    EXPECT_NEAR(box.Bounds().Centre().x, 13.0f, 1e-3f);
    EXPECT_NEAR(box.Bounds().Centre().y, rb.Position().y, 1e-4f);  // it moves with the body
    EXPECT_GT(rb.Position().y, 0.1f);
}

// A body writing its pose back tells the watchers below it only while one of them would act
// on the move; a body that comes under it later must hear of its moves again, also where the
// number of watched objects below stays the same. (The rider's body entered first, so it is
// written back first and then carried along.)
TEST_F(BodyTest, ABodysMovesReachABodyThatComesUnderItLater) {
    for (const bool armLeaves : {false, true}) {
        SCOPED_TRACE(armLeaves);
        MakeEngine();
        SceneObject& rider = Object("Rider", {0, 3});
        rider.AddComponent<CircleCollider2D>().SetRadius(0.25f);
        auto& riderBody = rider.AddComponent<Rigidbody2D>();
        riderBody.SetBodyType(RigidbodyType2D::kKinematic);
        auto& rb = Mover("Body", {0, 0});
        Transform& body = rb.GetObject().GetTransform();
        SceneObject& arm = Object("Arm", {1, 0}, 0, &body);
        arm.AddComponent<CircleCollider2D>().SetRadius(0.25f);
        rb.SetVelocity({5, 0});
        StepPhysics(3);  // the body's moves so far concern nobody but itself

        if (armLeaves) arm.GetTransform().SetParent(nullptr);
        rider.GetTransform().SetParent(&body);
        const float offset = riderBody.Position().x - rb.Position().x;
        StepPhysics(5);
        EXPECT_NEAR(rb.Position().x, 8 * 5.0f * kStep, 1e-4f);
        // At most a step behind: carried at the write-back, placed at the next step.
        EXPECT_NEAR(riderBody.Position().x, rb.Position().x + offset, 5.0f * kStep + 1e-4f);
        EXPECT_NEAR(riderBody.Position().y, 3.0f, 1e-4f);
    }
}

TEST_F(BodyTest, CollidersLeavingTheWorldKeepTheOthersInEntryOrder) {
    std::vector<BoxCollider2D*> boxes;
    for (int i = 0; i < 9; ++i)
        boxes.push_back(&StaticBox("Box " + std::to_string(i), {float(i), 0}, {0.5f, 0.5f}));
    for (int i : {1, 2, 4, 5, 7}) boxes[static_cast<size_t>(i)]->SetEnabled(false);
    StepPhysics();
    boxes[2]->SetEnabled(true);  // enters again, and so last
    const std::vector<Collider2D*> expected{boxes[0], boxes[3], boxes[6], boxes[8], boxes[2]};
    EXPECT_EQ(World().Colliders(), expected);
    EXPECT_EQ(World().OverlapBox({{-1, -1}, {9, 1}}), expected);
}

TEST_F(BodyTest, BodyTypeChangedInCodeTakesEffectAtTheNextStep) {
    auto& rb = Mover("Body", {0, 0});
    rb.SetVelocity({1, 0});
    StepPhysics();
    rb.SetBodyType(RigidbodyType2D::kStatic);
    StepPhysics(5);
    EXPECT_NEAR(rb.Position().x, 0.02f, 1e-5f);
    rb.MovePosition({3, 3});  // a static body is placed at once by the step
    StepPhysics();
    EXPECT_NEAR(rb.Position().y, 3.0f, 1e-5f);
    rb.SetBodyType(RigidbodyType2D::kDynamic);
    rb.SetVelocity({0, 2});
    StepPhysics();
    EXPECT_NEAR(rb.Position().y, 3.04f, 1e-4f);
}

TEST_F(BodyTest, MassComesFromTheFieldWhateverTheShape) {
    auto& small = Mover("Small", {0, 0}, {0.1f, 0.1f});
    auto& large = Mover("Large", {5, 0}, {3, 3});
    small.SetMass(4.0f);
    large.SetMass(4.0f);
    StepPhysics();
    small.AddImpulse({8, 0});
    large.AddImpulse({8, 0});
    EXPECT_NEAR(small.Velocity().x, 2.0f, 1e-4f);
    EXPECT_NEAR(large.Velocity().x, 2.0f, 1e-4f);

    // Turning rotation off or on keeps the mass the field gives.
    large.SetFixedRotation(!large.FixedRotation());
    StepPhysics();
    large.SetVelocity({0, 0});
    large.AddImpulse({8, 0});
    EXPECT_NEAR(large.Velocity().x, 2.0f, 1e-4f);
}

TEST_F(BodyTest, ValuesThatAreNotFiniteAreIgnoredAndNothingStops) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto& rb = Mover("Body", {1, 1});
    auto& wall = StaticBox("Wall", {5, 0}, {1, 1});
    StepPhysics();
    rb.SetVelocity({nan, 0});
    rb.SetMass(inf);
    rb.AddForce({inf, 0});
    rb.AddImpulse({nan, nan});
    rb.MovePosition({nan, 1});
    wall.SetSize({nan, 2});
    wall.GetObject().GetTransform().SetPosition(Vector3{nan, 0});
    StepPhysics(3);
    EXPECT_NEAR(rb.Position().x, 1.0f, 1e-5f);
    EXPECT_EQ(rb.Velocity(), (Vector2{0, 0}));
    rb.GetObject().GetTransform().SetPosition(Vector3{inf, 0});
    StepPhysics();
    rb.GetObject().GetTransform().SetPosition(Vector3{2, 2});
    StepPhysics();
    EXPECT_NEAR(rb.GetComponent<BoxCollider2D>()->Bounds().Centre().x, 2.0f, 1e-4f);
    EXPECT_FALSE(World().Raycast({nan, 0}, {1, 0}));
    EXPECT_FALSE(World().Raycast({0, 0}, {1, 0}, 1e-9f));
    EXPECT_TRUE(World().OverlapCircle({0, 0}, nan).empty());
}

// Code may place a body where its parents' positions add up beyond a float; Box2D would stop
// the program on such a body, so it starts at the origin, with a warning naming it.
TEST_F(BodyTest, ABodyMadeWhereItsPositionOverflowsStartsAtTheOrigin) {
    LogCapture log;
    SceneObject& parent = Object("Far", {3e38f, 0});
    SceneObject& child = Object("Farther", {0, 0}, 0, &parent.GetTransform());
    child.GetTransform().SetLocalPosition({3e38f, 0, 0});
    auto& rb = child.AddComponent<Rigidbody2D>();
    child.AddComponent<CircleCollider2D>();
    StepPhysics(2);
    EXPECT_TRUE(rb.IsInWorld());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Farther'"));
    EXPECT_EQ(World().OverlapPoint({0, 0}).size(), 1u);
}

// Box2D's time-of-impact pass stops a body that would cross a thin wall within one step; the
// settings may turn it off where nothing moves that fast.
TEST_F(BodyTest, ContinuousCollisionIsASettingOfTheWorld) {
    for (const bool continuous : {true, false}) {
        WriteAsset("physics.json", continuous ? R"({"continuousCollision": true})"
                                              : R"({"continuousCollision": false})");
        MakeEngine();
        StaticBox("Thin wall", {0, 0}, {0.1f, 4});
        auto& shot = Mover("Shot", {-1, 0}, {0.1f, 0.1f});
        shot.SetVelocity({60, 0});  // 1.2 m a step
        StepPhysics(3);
        if (continuous) {
            EXPECT_LT(shot.Position().x, 0.0f);
        } else {
            EXPECT_GT(shot.Position().x, 0.0f) << "without the pass it crosses the wall";
        }
    }
}

TEST_F(BodyTest, SceneFileBuildsBodiesAndColliders) {
    WriteAsset("layers.json", R"({"8": "Player", "9": "Walls"})");
    WriteAsset("scenes/Arena.json", R"({"objects": [
        {"name": "Player", "layer": "Player", "position": [0, 0], "components": [
            {"type": "Rigidbody2D", "bodyType": "Kinematic", "mass": 3, "linearDrag": 0.5,
             "fixedRotation": true, "velocity": [1, 0], "continuousCollision": true},
            {"type": "CircleCollider2D", "radius": 0.4, "offset": [0, 0.1], "isTrigger": true}]},
        {"name": "Wall", "layer": "Walls", "position": [4, 0], "components": [
            {"type": "BoxCollider2D", "size": [1, 2]}]}
    ]})");
    MakeEngine();
    ASSERT_TRUE(GetEngine().LoadScene("Arena"));
    StepPhysics();
    SceneObject* player = GetEngine().Find("Player");
    ASSERT_NE(player, nullptr);
    auto* rb = player->GetComponent<Rigidbody2D>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->BodyType(), RigidbodyType2D::kKinematic);
    EXPECT_TRUE(rb->FixedRotation());
    EXPECT_NEAR(rb->Position().x, 0.02f, 1e-4f);
    auto* circle = player->GetComponent<CircleCollider2D>();
    EXPECT_FLOAT_EQ(circle->Radius(), 0.4f);
    EXPECT_TRUE(circle->IsTrigger());
    EXPECT_EQ(circle->AttachedRigidbody(), rb);
    EXPECT_EQ(World().ColliderCount(), 2u);
    EXPECT_NEAR(GetEngine().Find("Wall")->GetComponent<BoxCollider2D>()->Bounds().Size().y, 2.0f,
                1e-3f);
}

/// The step reads the clock only while the engine keeps a profile, Box2D's own timers included
/// (the engine's b2Timer stands in for the library's); its counts are always there.
TEST_F(BodyTest, TheStepIsTimedOnlyWhileTheEngineKeepsAProfile) {
    Mover("Body", {0, 0}).SetVelocity({1, 0});
    Mover("Other", {1, 0.5f});
    StaticBox("Wall", {3, 0}, {1, 1});
    StepPhysics(3);
    EXPECT_EQ(World().StepTimes().total.count, 0u);
    EXPECT_EQ(World().LastStepProfile().bodies, 2u);
    EXPECT_EQ(World().LastStepProfile().colliders, 3u);
    EXPECT_EQ(World().LastStepProfile().solveMs, 0.0f);
    EXPECT_EQ(World().LastStepProfile().collideMs, 0.0f);
    GetEngine().KeepProfile(true);
    StepPhysics(3);
    const PhysicsStepTimes& times = World().StepTimes();
    EXPECT_EQ(times.total.count, 3u);
    EXPECT_EQ(times.box2d.count, 3u);
    EXPECT_GT(times.total.totalMs, 0.0);
    // Box2D's parts read right: each took some time, and together no more than its whole step.
    EXPECT_GT(times.collide.totalMs, 0.0);
    EXPECT_GT(times.solve.totalMs, 0.0);
    EXPECT_GT(times.broadphase.totalMs, 0.0);
    EXPECT_LE(times.collide.totalMs + times.solve.totalMs, times.box2d.totalMs);
    GetEngine().KeepProfile(false);
    StepPhysics();
    EXPECT_EQ(World().LastStepProfile().solveMs, 0.0f);
}

}  // namespace
}  // namespace sb::testing
