// Triggers on a layer that meets only a few others are kept out of Box2D's world; everything
// they hear and every query that finds them must come out as it does for a trigger inside it.
// Each case runs twice: with the layer kept apart (`layerMeetsOnly`) and with the same matrix
// made of ignored pairs, which leaves the triggers in Box2D's world as fixtures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "physics_fixture.h"

namespace sb::testing {
namespace {

using ::testing::IsEmpty;
using ::testing::Not;

constexpr int kPlayer = 8;
constexpr int kEnemy = 9;
constexpr int kNotice = 14;

class KeptApartTest : public PhysicsTest {
  public:
    // The cases below build their scenes with these.
    using PhysicsTest::GetEngine;
    using PhysicsTest::Mover;
    using PhysicsTest::Object;
    using PhysicsTest::Record;
    using PhysicsTest::StaticBox;
    using PhysicsTest::World;

    void MakeWorld(bool keptApart) {
        engine_.reset();
        WriteAsset("layers.json", R"({"8": "Player", "9": "Enemy", "14": "Notice"})");
        std::string ignored;
        for (int layer = 0; layer < 32; ++layer) {
            if (layer == kPlayer) continue;
            ignored += (ignored.empty() ? "" : ", ") + std::string("[\"Notice\", ") +
                       std::to_string(layer) + "]";
        }
        WriteAsset("physics.json", keptApart ? R"({"layerMeetsOnly": {"Notice": ["Player"]}})"
                                             : R"({"ignoreLayerCollisions": [)" + ignored + "]}");
        MakeEngine();
        Heard();
        ASSERT_EQ(World().CollisionMask(kNotice), LayerMask::Only(kPlayer));
    }

    /// An enemy body with a wide circular notice trigger on a child object.
    Rigidbody2D& Enemy(const std::string& name, Vector2 at, float noticeRadius = 1.5f) {
        Rigidbody2D& body = Mover(name, at, {0.5f, 0.5f}, kEnemy);
        body.SetFixedRotation(true);
        SceneObject& notice =
            Object(name + " notice", at, kNotice, &body.GetObject().GetTransform());
        auto& circle = notice.AddComponent<CircleCollider2D>();
        circle.SetRadius(noticeRadius);
        circle.SetTrigger(true);
        Record(body);
        return body;
    }
    Rigidbody2D& Player(Vector2 at) {
        Rigidbody2D& body = Mover("Player", at, {0.6f, 0.6f}, kPlayer);
        Record(body);
        return body;
    }

    /// Steps `steps` times, noting each step's callbacks under its number. Within a step they
    /// are sorted: Box2D delivers different pairs newest first, the kept-apart ones go by id.
    std::string Steps(int steps) {
        std::ostringstream out;
        for (int i = 0; i < steps; ++i) {
            StepPhysics();
            std::vector<std::string> heard = Heard();
            std::sort(heard.begin(), heard.end());
            for (const std::string& line : heard) out << step_ << ": " << line << "\n";
            ++step_;
        }
        return out.str();
    }
    /// What was heard outside the steps (exits sent at once) since the last look.
    std::string Now() {
        std::ostringstream out;
        for (const std::string& line : Heard()) out << step_ << " now: " << line << "\n";
        return out.str();
    }

    int step_ = 0;
};

struct Case {
    const char* name;
    std::function<std::string(KeptApartTest&)> run;
};

class KeptApartCase : public KeptApartTest, public ::testing::WithParamInterface<Case> {
  public:
    std::string RunCase() { return GetParam().run(*this); }
};

const Case kCases[] = {
    {"EnemyPassesThePlayerAmongOthers",
     [](KeptApartTest& t) {
         t.Player({0, 0});
         t.Enemy("Passer", {-4, 0.5f}).SetVelocity({6, 0});
         t.Enemy("Neighbour", {-4, -1}).SetVelocity({6, 0});  // notices overlap each other
         t.Enemy("Far", {10, 10});
         return t.Steps(90);
     }},
    {"StaticZoneAndAPlayerWalkingThrough",
     [](KeptApartTest& t) {
         auto& zone = t.StaticBox("Zone", {0, 0}, {2, 2}, true, kNotice);
         t.Record(zone);
         t.Player({-3, 0}).SetVelocity({5, 0});
         t.Mover("Enemy body", {-3, 0.3f}, {0.4f, 0.4f}, kEnemy).SetVelocity({5, 0});
         return t.Steps(90);
     }},
    {"PlayerDeactivatedAndTheNoticeDestroyedMidContact",
     [](KeptApartTest& t) {
         Rigidbody2D& player = t.Player({0, 0});
         Rigidbody2D& enemy = t.Enemy("Enemy", {1, 0});
         Rigidbody2D& other = t.Enemy("Other", {-1, 0});
         std::string heard = t.Steps(2);
         player.GetObject().SetActive(false);
         heard += t.Now() + t.Steps(2);
         player.GetObject().SetActive(true);
         heard += t.Steps(2);
         t.GetEngine().Destroy(enemy.GetObject().GetTransform().GetChild(0)->GetObject());
         heard += t.Steps(2);
         other.GetObject().GetComponentInChildren<CircleCollider2D>()->SetEnabled(false);
         return heard + t.Now() + t.Steps(2);
     }},
    {"BodyTypeAndLayerSwitchesMidContact",
     [](KeptApartTest& t) {
         t.Player({0, 0});
         Rigidbody2D& enemy = t.Enemy("Enemy", {1, 0});
         std::string heard = t.Steps(2);
         enemy.SetBodyType(RigidbodyType2D::kKinematic);
         // Box2D pairs the body anew at its next search for pairs, which a collider made in the
         // same frame (as in any busy frame) brings forward to this step, where the kept-apart
         // pairs always look.
         t.StaticBox("Spawned", {30, 30}, {1, 1});
         heard += t.Steps(2);
         t.World().IgnoreLayerCollision(kNotice, kPlayer);
         heard += t.Steps(2);
         t.World().IgnoreLayerCollision(kNotice, kPlayer, false);
         heard += t.Steps(2);
         enemy.GetObject().SetLayer(kPlayer);  // the body's layer; the notice keeps its own
         return heard + t.Steps(2);
     }},
    {"SleepingPlayerKeepsItsContactUntilItWakes",
     [](KeptApartTest& t) {
         auto& zone = t.StaticBox("Zone", {0, 0}, {2, 2}, true, kNotice);
         t.Record(zone);
         Rigidbody2D& player = t.Player({0, 0});
         std::string heard = t.Steps(60);  // the player falls asleep inside the zone
         EXPECT_FALSE(player.IsAwake());
         zone.GetObject().GetTransform().SetPosition({20, 0});  // wakes only what is near there
         heard += t.Steps(3);
         player.WakeUp();
         return heard + t.Steps(3);
     }},
    {"NoticeTurnedSolidAndBackAndMovedByCode",
     [](KeptApartTest& t) {
         t.Player({0, 0});
         Rigidbody2D& enemy = t.Enemy("Enemy", {1.2f, 0});
         std::string heard = t.Steps(2);
         auto* notice = enemy.GetObject().GetComponentInChildren<CircleCollider2D>();
         notice->SetTrigger(false);
         heard += t.Steps(2);
         notice->SetTrigger(true);
         heard += t.Steps(2);
         enemy.GetObject().GetTransform().SetPosition({8, 0});
         heard += t.Steps(2);
         enemy.GetObject().GetTransform().SetPosition({0.5f, 0});
         return heard + t.Steps(2);
     }},
    {"OneOfTwoNoticesOnABodyLeavesAndTheOtherStillFollowsIt",
     [](KeptApartTest& t) {
         t.Player({0, 0});
         Rigidbody2D& enemy = t.Enemy("Enemy", {-6, 0});
         Transform& body = enemy.GetObject().GetTransform();
         auto& inner =
             t.Object("Enemy inner", {-6, 0}, kNotice, &body).AddComponent<CircleCollider2D>();
         inner.SetRadius(0.8f);
         inner.SetTrigger(true);
         std::string heard = t.Steps(2);
         body.GetChild(0)->GetObject().GetComponent<CircleCollider2D>()->SetEnabled(false);
         enemy.SetVelocity({6, 0});
         heard += t.Now() + t.Steps(90);
         inner.SetEnabled(false);
         return heard + t.Now() + t.Steps(2);
     }},
};

TEST_P(KeptApartCase, HearsWhatATriggerInBox2DsWorldHears) {
    MakeWorld(false);
    const std::string inBox2D = RunCase();
    step_ = 0;
    MakeWorld(true);
    const std::string keptApart = RunCase();
    EXPECT_THAT(inBox2D, Not(IsEmpty()));
    EXPECT_EQ(keptApart, inBox2D);
}

INSTANTIATE_TEST_SUITE_P(Contacts, KeptApartCase, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

/// A query's answer as text: the colliders found, by object name, with ray distances.
std::string Answers(PhysicsWorld& world) {
    std::ostringstream out;
    const auto names = [&](const std::vector<Collider2D*>& found) {
        for (const Collider2D* c : found) out << c->GetObject().name << " ";
        out << "| ";
    };
    for (const auto& [origin, direction] : std::vector<std::pair<Vector2, Vector2>>{
             {{-5, 0}, {1, 0}}, {{0.2f, 0}, {1, 0}}, {{5, 5}, {-1, -1}}, {{-5, 3}, {1, 0}}}) {
        const RaycastHit2D hit = world.Raycast(origin, direction);
        out << (hit ? hit.collider->GetObject().name + " at " + std::to_string(hit.distance)
                    : std::string("nothing"))
            << " | ";
    }
    names(world.OverlapPoint({1.9f, 0}));
    names(world.OverlapCircle({0, 2.2f}, 0.5f));
    names(world.OverlapBox({{-3, -0.2f}, {3, 0.2f}}));
    std::vector<Collider2D*> bounds;
    world.QueryBounds({{-3, -3}, {3, 3}}, LayerMask::Only(kNotice), true, bounds);
    names(bounds);
    bounds.clear();
    world.QueryBounds({{-3, -3}, {3, 3}}, LayerMask{}, false, bounds);
    names(bounds);
    return out.str();
}

TEST_F(KeptApartTest, QueriesFindKeptApartTriggersWhereTheyFindFixtures) {
    std::string answers[2];
    for (bool keptApart : {false, true}) {
        MakeWorld(keptApart);
        Player({-1, 0});
        Enemy("Chaser", {1, 0}, 1.0f).SetVelocity({-2, 0});
        StaticBox("Zone", {0, 3}, {2, 1}, true, kNotice);
        StepPhysics(5);
        answers[keptApart] = Answers(World());
        World().SetQueriesHitTriggers(false);
        answers[keptApart] += Answers(World());
    }
    EXPECT_THAT(answers[0], ::testing::HasSubstr("Chaser notice"));
    EXPECT_EQ(answers[1], answers[0]);
}

// A trigger weighs what its fixture would (Box2D counts sensors into a body's mass), so a
// spinning body whose trigger sits off its centre turns about the same point either way.
TEST_F(KeptApartTest, AKeptApartTriggerCountsTowardItsBodysMass) {
    Vector2 poses[2];
    float turns[2] = {};
    for (bool keptApart : {false, true}) {
        MakeWorld(keptApart);
        Rigidbody2D& body = Mover("Spinner", {0, 0}, {0.5f, 0.5f}, kEnemy);
        SceneObject& side = Object("Side", {1.5f, 0.5f}, kNotice, &body.GetObject().GetTransform());
        auto& circle = side.AddComponent<CircleCollider2D>();
        circle.SetRadius(0.8f);
        circle.SetTrigger(true);
        StepPhysics();
        body.SetAngularVelocity(90.0f);
        body.AddImpulse({0.5f, 0.25f});
        StepPhysics(30);
        poses[keptApart] = body.Position();
        turns[keptApart] = body.GetObject().GetTransform().Rotation();
    }
    EXPECT_GT(poses[0].Magnitude(), 0.1f);
    EXPECT_EQ(poses[1].x, poses[0].x);
    EXPECT_EQ(poses[1].y, poses[0].y);
    EXPECT_EQ(turns[1], turns[0]);
}

}  // namespace
}  // namespace sb::testing
