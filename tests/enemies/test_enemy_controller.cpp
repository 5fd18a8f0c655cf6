/*
 * Checks what an enemy does to the player and what damage does to an enemy: melee and projectile
 * attacks, hit flashes, burning, death and splitting. Damage goes in as a TakeDamage message or
 * through particles, and comes out as hits on the player's DamageRecorder, the enemy's health and
 * the level's enemy count text. Many expectations are times. A wait ends on the first frame at or
 * after its due time, so a tenth of a second, 6.4 frames, takes 7, and the tolerances are given in
 * frames.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "enemies/slimeball.h"
#include "enemy_fixture.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/particles/particle_system.h"
#include "platform/physics/collision_2d.h"
#include "platform/render/sprite_renderer.h"
#include "player/flamethrower_controller.h"

namespace sb::testing {
namespace {

struct DifficultyCase {
    int difficulty;
    float damage;
    float speed;
};

class EnemyDifficultyTest : public EnemyTest,
                            public ::testing::WithParamInterface<DifficultyCase> {};

TEST_P(EnemyDifficultyTest, DamageAndSpeedFollowTheSavedDifficulty) {
    const DifficultyCase c = GetParam();
    // The fight is not started: the adjustment belongs to the enemy's own start, not to
    // PlayerReady.
    Load({Enemy("E", {20, 0}, {{"damage", 10}}, {{"speed", 400}})}, c.difficulty, {0, 0}, false);
    EXPECT_FLOAT_EQ(Controller("E").damage, c.damage);
    EXPECT_FLOAT_EQ(AI("E").speed, c.speed);
}

// From a base of 10 damage and 400 speed, difficulty 0 gives half the damage and nine tenths of
// the speed, 1 gives 0.8 and 0.95, 2 changes nothing, and 3 raises damage alone, by a tenth. A
// value outside the known ones, such as 7, leaves both as they were.
INSTANTIATE_TEST_SUITE_P(Table, EnemyDifficultyTest,
                         ::testing::Values(DifficultyCase{0, 5, 360}, DifficultyCase{1, 8, 380},
                                           DifficultyCase{2, 10, 400}, DifficultyCase{3, 11, 400},
                                           DifficultyCase{7, 10, 400}));

std::vector<double> HitTimes(const DamageRecorder& recorder) {
    std::vector<double> times;
    for (const auto& hit : recorder.hits) times.push_back(hit.time);
    return times;
}

TEST_F(EnemyTest, MeleeStrikesAtOnceThenEveryDelayPlusAFrameAndTheTimerWaitsWhileThePauseLasts) {
    // The enemy's melee trigger has a radius of 1.5, so from one unit away the player is inside it
    // from the beginning.
    Load({Enemy("E", {1, 0}, {{"damage", 10}, {"meleDelay", 2}})});
    const double start = Now();
    // In 256 frames the strikes fall on frame 1 and, 128 + 1 frames later, on frame 130. The next
    // would be frame 259, just past the end.
    Run(4.0f);
    auto times = HitTimes(PlayerHits());
    ASSERT_EQ(times.size(), 2u);                  // at the start and a delay and a frame later
    EXPECT_NEAR(times[0] - start, kFrame, 1e-6);  // the first running frame
    EXPECT_NEAR(times[1] - times[0], 2.0 + kFrame, 1e-6);
    EXPECT_FLOAT_EQ(PlayerHits().hits[0].amount, 10.0f);

    // A cutscene stops the fight for a second: no strike and no timer in that time.
    Level().levelStarted = false;
    Run(1.0f);
    EXPECT_EQ(PlayerHits().hits.size(), 2u);
    // The 64 paused frames are added to the wait: the third strike comes on frame 130 + 129 + 64 =
    // 323, within the 384 frames run so far. A timer that ran on through the pause would have
    // struck on frame 259 or as soon as the fight resumed.
    Level().levelStarted = true;
    Run(1.0f);
    times = HitTimes(PlayerHits());
    ASSERT_EQ(times.size(), 3u);
    EXPECT_NEAR(times[2] - times[1], 3.0 + kFrame, 1e-6);
}

TEST_F(EnemyTest, MeleeNeedsThePlayerInsideAndThePlayersReturnAfterTheDelayIsStruckAtOnce) {
    Load({Enemy("E", {1, 0}, {{"meleDelay", 2}}), Enemy("Locked", {-1, 0}, {{"locked", true}})});
    Frames(2);
    ASSERT_EQ(PlayerHits().hits.size(), 1u);  // only the unlocked enemy struck
    // Being locked does not stop the trigger from noticing the player; it holds back the strike
    // and the movement.
    EXPECT_TRUE(Controller("Locked").TargetInRange());
    EXPECT_FALSE(AI("Locked").canMove);

    MovePlayer({10, 10});
    Frames(2);
    EXPECT_FALSE(Controller("E").TargetInRange());
    Run(2.5f);  // the timer runs out while the player is away
    EXPECT_EQ(PlayerHits().hits.size(), 1u);
    // One unit from "E" and three from "Locked", so this hit can be credited to "E" alone.
    MovePlayer({2, 0});
    Frames(2);
    EXPECT_EQ(PlayerHits().hits.size(), 2u);

    Controller("Locked").UnlockEnemy();
    // About 1.1 units from "Locked" and 2.7 from "E", so the third hit is the newly unlocked
    // enemy's.
    MovePlayer({-1.5f, 1});
    Frames(3);
    EXPECT_EQ(PlayerHits().hits.size(), 3u);
}

/// Creation times of projectiles, in seconds from `start`.
std::vector<double> WatchProjectiles(Engine& engine, int frames, double start) {
    // Counts the projectiles in the scene after each frame and notes the time once for each new
    // one. The count must not fall while watching, or a later projectile would be missed; callers
    // keep the projectiles from going away.
    std::vector<double> times;
    size_t seen = 0;
    for (int i = 0; i < frames; ++i) {
        engine.Frame(EnemyTest::kFrame);
        const size_t now = engine.FindObjectsOfType<Slimeball>().size();
        for (; seen < now; ++seen) times.push_back(engine.Time().time - start);
    }
    return times;
}

TEST_F(EnemyTest, AVolleyFiresItsBurstATenthApartWithOneSoundAndTheNextStartsAfterTheRate) {
    Load({Enemy("E", {-6, 0},
                {{"isRanged", true},
                 {"burstShots", 3},
                 {"rateOfFire", 2},
                 {"bulletForce", 0},
                 {"range", 10}})});
    // With no bullet force the projectiles stay where they were fired and can be counted. 150
    // frames are 2.34 s, enough for volleys starting at 0 and 2 s, each spread over about 0.2 s.
    const double start = Now();
    const auto times = WatchProjectiles(GetEngine(), 150, start);
    ASSERT_EQ(times.size(), 6u);
    EXPECT_NEAR(times[1] - times[0], 0.1, kFrame + 1e-4);
    EXPECT_NEAR(times[2] - times[0], 0.2, 2 * kFrame);  // each wait ends on a frame
    EXPECT_NEAR(times[3] - times[0], 2.0, kFrame + 1e-4);
    // Two volleys, two sounds (the clip lasts a second, so the first has ended).
    EXPECT_EQ(Find("E")->GetComponent<AudioSource>()->OneShotsPlaying(), 1);
    EXPECT_FALSE(AI("E").canMove);  // stands still while it can shoot

    // 150 frames are longer than the two-second rate, so a volley that was still due would show in
    // the count.
    MovePlayer({20, 0});  // out of range: no more volleys, and it may move again
    Frames(150);
    EXPECT_EQ(GetEngine().FindObjectsOfType<Slimeball>().size(), 6u);
    EXPECT_TRUE(AI("E").canMove);
}

TEST_F(EnemyTest, BurstsBelowTwoFireOneProjectilePerVolley) {
    Load({Enemy("None", {-6, 0}, {{"isRanged", true}, {"burstShots", 0}, {"rateOfFire", 1}}),
          Enemy("One", {0, 6}, {{"isRanged", true}, {"burstShots", 1}, {"rateOfFire", 1}})});
    // 80 frames are 1.25 s, so at one volley a second each enemy gets exactly two. A burst of 0
    // still fires once.
    const auto times = WatchProjectiles(GetEngine(), 80, Now());
    EXPECT_EQ(times.size(), 4u);  // two volleys of each, at the start and a second later
}

TEST_F(EnemyTest, AProjectilePassesThroughEnemiesAndCarriesTheTruncatedDamageToThePlayer) {
    Load({Enemy("Shooter", {-6, 0},
                {{"isRanged", true}, {"rateOfFire", 100}, {"bulletForce", 6}, {"damage", 8.5}}),
          Enemy("InTheWay", {-3, 0}, {{"locked", true}})});
    // The long rate of fire leaves a single projectile in these two seconds, so one hit and one
    // Slimeball can be checked. The damage of 8.5 becomes a whole number on the projectile, 8.
    Run(2.0f);
    ASSERT_EQ(PlayerHits().hits.size(), 1u);
    EXPECT_FLOAT_EQ(PlayerHits().hits[0].amount, 8.0f);
    EXPECT_FLOAT_EQ(Controller("InTheWay").health, 100.0f);
    auto* slimeball = GetEngine().FindObjectOfType<Slimeball>();
    ASSERT_NE(slimeball, nullptr);
    EXPECT_EQ(slimeball->damage, 8);
    EXPECT_FALSE(slimeball->CanDamage());
    EXPECT_TRUE(slimeball->GetComponent<Animator>()->IsTriggerSet("impact"));

    // The spent projectile is still in the scene after its hit, unable to damage again; Destroy
    // removes it by the end of the next frame.
    slimeball->Destroy();
    Frames(1);
    EXPECT_EQ(GetEngine().FindObjectOfType<Slimeball>(), nullptr);
}

TEST_F(EnemyTest, AProjectileThatFirstHitsAWallDamagesNothingAfterwards) {
    Load({Wall("Wall", {5, 5}, {1, 1})}, 2, {0, 0}, false);
    SceneObject& projectile = GetEngine().CreateObject("Projectile");
    auto& slimeball = projectile.AddComponent<Slimeball>();
    Frames(1);

    // The contacts are handed over directly, wall first, with no physics involved. The player's
    // collider sits on the child "Body" while its body is on the parent, so the two fields of the
    // collision differ for it.
    Collision2D wall;
    wall.object = wall.bodyObject = Find("Wall");
    slimeball.OnCollisionEnter2D(wall);
    Collision2D player;
    player.object = Find("Player/Body");
    player.bodyObject = &Player();
    slimeball.OnCollisionEnter2D(player);
    EXPECT_TRUE(PlayerHits().hits.empty());
}

TEST_F(EnemyTest, EveryHitFlashesRedAndEachFlashReturnsTheColourTwoTenthsAfterItsOwnHit) {
    Load({Enemy("E", {20, 0})}, 2, {0, 0}, false);
    auto& sprite = *Find("E/GFX")->GetComponent<SpriteRenderer>();
    const Color original{0.5f, 1, 0.5f, 1};
    const Color red{255, 0, 0, 0.82f};

    // The message is sent with a whole number here and with a fraction below; both forms must be
    // accepted.
    Find("E")->SendMessage("TakeDamage", 5);
    EXPECT_EQ(sprite.color, red);
    // Each return is due 13 frames after its hit. The hits fall on frames 0, 6 and 14, so the
    // returns fall on 13, 19 and 27. The checks at frames 14 and 20 therefore see the first and
    // the second return, each of which ends a later hit's flash early. The second hit landed on an
    // already red sprite, yet its return brings back the original colour and not the red it found.
    Run(0.1f);
    Find("E")->SendMessage("TakeDamage", 5.0f);
    EXPECT_EQ(sprite.color, red);
    Run(0.12f);  // the first hit's return, though the second was only 0.12 s ago
    EXPECT_EQ(sprite.color, original);
    Find("E")->SendMessage("TakeDamage", 5);
    Run(0.1f);  // the second hit's return
    EXPECT_EQ(sprite.color, original);
    EXPECT_FLOAT_EQ(Controller("E").health, 85.0f);
}

TEST_F(EnemyTest, OnlyFlamethrowerParticlesBurnAndEachParticleHitCounts) {
    // Both nozzles are built alike, so the one difference that counts is the
    // FlamethrowerController on the parent. The angle of 21.8 degrees points each of them from 2
    // units above or below at the enemy 5 units away.
    const std::string nozzle = R"({"name": "Nozzle", "components": [{"type": "ParticleSystem",
        "playOnAwake": false, "speed": 20, "lifetime": 2, "collisionMask": ["Enemy"]}]})";
    Load({Enemy("E", {5, 0}, {{"locked", true}}),
          R"({"name": "Flamethrower", "position": [0, 2], "rotation": -21.8, "components": [
              {"type": "FlamethrowerController", "damage": 7}], "children": [)" +
              nozzle + "]}",
          R"({"name": "Torch", "position": [0, -2], "rotation": 21.8, "children": [)" + nozzle +
              "]}"},
         2, {0, 10});
    Find("Flamethrower/Nozzle")->GetComponent<ParticleSystem>()->Emit(3);
    Find("Torch/Nozzle")->GetComponent<ParticleSystem>()->Emit(3);
    // The particles cover about 5.4 units at speed 20 in 0.27 s. Three hits of 7 leave 79 health;
    // had the torch burned too, more would be gone.
    Run(0.5f);
    EXPECT_FLOAT_EQ(Controller("E").health, 100.0f - 3 * 7);
}

TEST_F(EnemyTest, AFatalHitKillsAtZeroAndLaterHitsAreIgnored) {
    Load({Enemy("E", {20, 0}, {{"health", 30}}), Enemy("Other", {-20, 0})});
    EXPECT_EQ(CountText(), "2");
    Find("E")->SendMessage("TakeDamage", 30.0f);
    // The object is still there until the frame ends, so a second message can reach it. It must
    // neither take health below zero nor lower the count twice.
    Find("E")->SendMessage("TakeDamage", 30.0f);
    EXPECT_TRUE(Controller("E").IsDead());
    EXPECT_FLOAT_EQ(Controller("E").health, 0.0f);
    EXPECT_EQ(CountText(), "1");  // gone in the frame of its death
    Frames(1);
    EXPECT_EQ(Find("E"), nullptr);
}

TEST_F(EnemyTest, AHitBelowZeroNeverHeals) {
    Load({Enemy("E", {20, 0}, {{"health", 30}})}, 2, {0, 0}, false);
    // Subtracting -12 would raise the health to 42.
    Find("E")->SendMessage("TakeDamage", -12.0f);
    EXPECT_FLOAT_EQ(Controller("E").health, 30.0f);
}

TEST_F(EnemyTest, ASplitCountsItsCopiesFirstThenLeavesAfterTheLastWait) {
    Load(
        {Enemy("Parent", {4, 4}, {{"health", 30}, {"multiplyOnDeath", true}, {"multiplyAmount", 3}},
               {{"trackingRange", 1}})},
        0, {-20, -20});
    EXPECT_EQ(CountText(), "1");
    // The weak reference becomes empty when the parent is destroyed, which is how the loop below
    // learns of it without touching a dead object.
    Weak<SceneObject> parent(Find("Parent"));
    const double death = Now();
    parent->SendMessage("TakeDamage", 30.0f);

    // Copies as they stood when made (bodies that overlap are pushed apart afterwards).
    std::vector<SceneObject*> copies;
    std::vector<Vector3> madeAt;
    auto noteCopies = [&] {
        for (SceneObject* enemy : GetEngine().FindObjectsWithTag("Enemy")) {
            if (enemy == parent.Get() ||
                std::find(copies.begin(), copies.end(), enemy) != copies.end())
                continue;
            copies.push_back(enemy);
            madeAt.push_back(enemy->GetTransform().Position());
        }
    };
    // The first copy is made inside the TakeDamage call itself, before a frame has run, so it is
    // noted here and the count already reads 2.
    noteCopies();
    std::vector<std::string> counts{CountText()};
    double gone = -1;
    for (int i = 0; i < 40 && gone < 0; ++i) {
        Frames(1);
        noteCopies();
        if (counts.back() != CountText()) counts.push_back(CountText());
        if (!parent) {
            gone = Now() - death;
        } else {
            parent->SendMessage("TakeDamage", 30.0f);  // immune while it splits
            EXPECT_FLOAT_EQ(parent->GetComponent<EnemyController>()->health, 0.0f);
        }
    }
    // The count includes the parent: one copy makes 2, the next two make 3 and 4, and the parent's
    // leaving brings it back to 3. Since each copy is counted before the parent goes, the count
    // never reaches zero during a split.
    EXPECT_EQ(counts, (std::vector<std::string>{"2", "3", "4", "3"}));
    // At 7 frames a wait the parent leaves after 21 frames, 0.328 s, which is inside the tolerance
    // of 0.031 s.
    EXPECT_NEAR(gone, 0.3, 2 * kFrame);  // three waits of 0.1 s, each ending on a frame

    ASSERT_EQ(copies.size(), 3u);
    Frames(1);
    for (size_t i = 0; i < copies.size(); ++i) {
        // Copies are set along the rising diagonal in steps of half a unit: (4, 4), (4.5, 4.5) and
        // (5, 5).
        const float offset = 0.5f * static_cast<float>(i);
        EXPECT_FLOAT_EQ(madeAt[i].x, 4 + offset) << i;
        EXPECT_FLOAT_EQ(madeAt[i].y, 4 + offset) << i;
        // Difficulty 0 halves the damage once, from 10 to 5. A copy that took over the parent's
        // adjusted 5 would halve it again, to 2.5.
        EXPECT_FLOAT_EQ(copies[i]->GetComponent<EnemyController>()->damage, 5.0f)
            << "its own difficulty adjustment";
        EXPECT_EQ(copies[i]->GetComponent<EnemyAI>()->target.Get(), &Player());
    }
}

TEST_F(EnemyTest, ASplitAgainstAWallSetsTheCopiesThatWouldLandOnItOnTheOtherDiagonal) {
    // The wall's corner is at (4.5, 4.5): the second copy would touch it, the third sit inside.
    Load({Enemy("Parent", {4, 4}, {{"health", 1}, {"multiplyOnDeath", true}, {"multiplyAmount", 3}},
                {{"trackingRange", 1}}),
          Wall("Wall", {5, 5}, {1, 1})},
         0, {-20, -20});
    Weak<SceneObject> parent(Find("Parent"));
    parent->SendMessage("TakeDamage", 1.0f);
    std::vector<SceneObject*> copies;
    std::vector<Vector3> madeAt;
    for (int i = 0; i < 40 && parent; ++i) {
        Frames(1);
        for (SceneObject* enemy : GetEngine().FindObjectsWithTag("Enemy")) {
            if (enemy == parent.Get() || std::count(copies.begin(), copies.end(), enemy)) continue;
            copies.push_back(enemy);
            madeAt.push_back(enemy->GetTransform().Position());
        }
    }
    ASSERT_EQ(madeAt.size(), 3u);
    for (size_t i = 0; i < madeAt.size(); ++i) {
        // The offsets keep their size but change sign: (4, 4), (3.5, 3.5) and (3, 3). The first
        // has no offset and is the same on either diagonal.
        const float offset = 0.5f * static_cast<float>(i);
        EXPECT_FLOAT_EQ(madeAt[i].x, 4 - offset) << i;
        EXPECT_FLOAT_EQ(madeAt[i].y, 4 - offset) << i;
    }
}

TEST_F(EnemyTest, ASplitWithNoCopiesLeavesInTheFrameOfItsDeath) {
    Load({Enemy("E", {20, 0}, {{"health", 1}, {"multiplyOnDeath", true}, {"multiplyAmount", 0}}),
          Enemy("Other", {-20, 0})});
    // With nothing to make there are no waits either, so the count falls within the call, as in an
    // ordinary death, and the object is gone a frame later.
    Find("E")->SendMessage("TakeDamage", 1.0f);
    EXPECT_EQ(CountText(), "1");
    Frames(1);
    EXPECT_EQ(Find("E"), nullptr);
}

}  // namespace
}  // namespace sb::testing
