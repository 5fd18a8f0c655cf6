/*
 * Runs path requests through a live engine and compares the answers with direct searches or with
 * lengths worked out by hand. Requests are made from a component's first Update or straight on the
 * service; one Step takes them in and the next delivers the answers through callbacks. Those
 * callbacks write into the test's locals by reference, so the locals must outlive the steps that
 * deliver. The answer cache is also tested without an engine, with batches ended by hand, and the
 * remaining tests walk an agent round a wall and load agents from a scene.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/pathfinding/grid_pathfinder.h"
#include "platform/pathfinding/path_answer_cache.h"
#include "platform/pathfinding/path_movement_agent.h"
#include "platform/pathfinding/path_request_agent.h"
#include "platform/pathfinding/pathfinding_service.h"
#include "platform/scene/type_builder.h"
#include "support/test_engine.h"

namespace sb {
namespace {

/// Runs `act` in its first Update, so requests are made inside a frame as game code makes them.
class FirstUpdate : public Component {
  public:
    // Emptied by the exchange before it is called, so it runs once however many frames follow.
    std::function<void()> act;
    void Update() override {
        if (act) std::exchange(act, nullptr)();
    }
};
SB_REGISTER_COMPONENT(FirstUpdate) {}

// Draws row by row from a generator seeded with `seed`, so equal arguments give equal maps and
// separate runs can be compared. Draws lie in [0, 1): `blocked` 0.3 shuts about three cells in
// ten, and 0.0 shuts none, as no draw is below zero.
GridMap RandomGrid(int size, double blocked, unsigned seed) {
    std::mt19937 random(seed);
    GridMap map(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            map.SetWalkable({x, y}, std::uniform_real_distribution<>(0, 1)(random) >= blocked);
        }
    }
    return map;
}

// SetUp gives each test an engine. Tests that loop over settings call MakeEngine again for each
// round, and the exact counts they expect rely on nothing being carried over.
class PathAgentTest : public testing::EngineTest {
  protected:
    void SetUp() override { MakeEngine(); }
    PathfindingService& Service() { return GetEngine().Service<PathfindingService>(); }
    std::uint64_t Frame() { return GetEngine().Time().frameCount; }
    // `act` is only stored here and runs during the next Step, so whatever it captures by
    // reference has to live until then.
    void InFirstUpdate(std::function<void()> act) {
        GetEngine().CreateObject("Driver").AddComponent<FirstUpdate>().act = std::move(act);
    }
};

// One callback as it arrived. The result is copied, because it is compared with the other run long
// after the callback has returned.
struct Delivery {
    int agent;
    std::uint64_t frame;
    PathResult result;
};

// The same answers in the same order on the main thread and on a pool; the pool's threads
// finish in any order, so a fault in delivery would show as a shuffled list here.
TEST_F(PathAgentTest, CallbacksArriveNextFrameInRequestOrderWithOrWithoutWorkers) {
    std::vector<std::vector<Delivery>> runs;
    for (int workers : {0, 3}) {
        MakeEngine();
        Service().SetGrid(RandomGrid(96, 0.3, 7));
        Service().SetWorkerCount(workers);
        std::vector<PathRequestAgent*> agents;
        for (int i = 0; i < 40; ++i) {
            agents.push_back(&GetEngine()
                                  .CreateObject("Agent" + std::to_string(i))
                                  .AddComponent<PathRequestAgent>());
        }
        std::vector<Delivery> deliveries;
        std::uint64_t requestFrame = 0;
        InFirstUpdate([&] {
            requestFrame = Frame();
            // Seeded anew in each run, so both ask the same 40 questions. The ends are cell
            // centres, from 0.5 to 95.5 on each axis.
            std::mt19937 random(99);
            for (int i = 0; i < 40; ++i) {
                const Vector3 from(random() % 96 + 0.5f, random() % 96 + 0.5f);
                const Vector3 to(random() % 96 + 0.5f, random() % 96 + 0.5f);
                agents[i]->RequestPath(from, to, [&, i](const PathResult& r) {
                    deliveries.push_back({i, Frame(), r});
                });
                // Even without workers the answer must not come from within RequestPath itself.
                EXPECT_FALSE(agents[i]->IsDone());
            }
        });
        // This step runs the driver's Update, which makes the requests; the one after it delivers.
        // A request made in frame n is answered in frame n + 1.
        Step();
        EXPECT_TRUE(deliveries.empty());
        Step();
        ASSERT_EQ(deliveries.size(), 40u);
        for (int i = 0; i < 40; ++i) {
            EXPECT_EQ(deliveries[i].agent, i);
            EXPECT_EQ(deliveries[i].frame, requestFrame + 1);
            EXPECT_TRUE(agents[i]->IsDone());
        }
        runs.push_back(std::move(deliveries));
    }
    int found = 0;
    for (int i = 0; i < 40; ++i) {
        // Compared exactly, lengths included: workers may change when a search runs, but not its
        // answer.
        EXPECT_EQ(runs[0][i].result.error, runs[1][i].result.error);
        EXPECT_EQ(runs[0][i].result.waypoints, runs[1][i].result.waypoints);
        EXPECT_EQ(runs[0][i].result.length, runs[1][i].result.length);
        found += runs[0][i].result.error ? 0 : 1;
    }
    EXPECT_GT(found, 20);  // most queries connect, so the comparison means something
}

// Replacement and destruction both happen in the frame of the request, before any answer is due.
// Two requests on one agent leave only the newer callback, and destroying the owner drops its
// callback altogether.
TEST_F(PathAgentTest, NewerRequestReplacesAWaitingOneAndDestroyedAgentsGetNothing) {
    Service().SetGrid(RandomGrid(8, 0.0, 1));
    PathRequestAgent& kept = GetEngine().CreateObject("Kept").AddComponent<PathRequestAgent>();
    SceneObject& doomed = GetEngine().CreateObject("Doomed");
    PathRequestAgent& gone = doomed.AddComponent<PathRequestAgent>();
    std::vector<std::string> calls;
    InFirstUpdate([&] {
        // The goals differ so that the length tells the requests apart: on this open grid the old
        // path would be 3.5 - 0.5 = 3 long, the new one is 5.5 - 0.5 = 5.
        kept.RequestPath({0.5f, 0.5f}, {3.5f, 0.5f},
                         [&](const PathResult&) { calls.push_back("old"); });
        kept.RequestPath({0.5f, 0.5f}, {5.5f, 0.5f}, [&](const PathResult& r) {
            calls.push_back("new " + std::to_string(r.length));
        });
        gone.RequestPath({0.5f, 0.5f}, {1.5f, 0.5f},
                         [&](const PathResult&) { calls.push_back("gone"); });
        GetEngine().Destroy(doomed);
    });
    // One step to ask, one to deliver, and a third in which a late call from the replaced or
    // destroyed request would still show.
    Step(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"new " + std::to_string(5.0)}));
    EXPECT_TRUE(kept.IsDone());
    EXPECT_EQ(Service().PendingCount(), 0u);
}

// SetGrid is not called. The callback still comes, carrying an error, so a caller that waits for
// its answer is not left waiting.
TEST_F(PathAgentTest, WithoutAGridEveryRequestGetsAnError) {
    PathRequestAgent& agent = GetEngine().CreateObject("Agent").AddComponent<PathRequestAgent>();
    int errors = 0;
    InFirstUpdate([&] {
        agent.RequestPath({1, 1}, {2, 2}, [&](const PathResult& r) { errors += r.error ? 1 : 0; });
    });
    Step(2);
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(agent.IsDone());
}

// Requests whose ends fall in cells asked about before share one search; each must still get
// exactly what a search of its own would give, wherever in the cells its ends lie.
TEST_F(PathAgentTest, RequestsBetweenTheSameCellsGetWhatTheirOwnSearchWouldGive) {
    for (int workers : {0, 2}) {
        MakeEngine();
        const GridMap grid = RandomGrid(48, 0.25, 3);
        Service().SetGrid(grid);
        Service().SetWorkerCount(workers);
        // Searches the same grid without the service, so its answers cannot come from a shared
        // search.
        GridPathfinder fresh(grid);
        std::mt19937 random(5);
        auto cellCorner = [&] { return Vector2(random() % 48, random() % 48); };
        // Moves a cell's corner by less than one on each axis, so the cell stays the same while
        // the point in it varies: corner 12 gives 12.0 up to about 12.99.
        auto inCell = [&](Vector2 corner) {
            return corner + Vector2(std::uniform_real_distribution<float>(0.0f, 0.99f)(random),
                                    std::uniform_real_distribution<float>(0.0f, 0.99f)(random));
        };
        std::vector<std::pair<Vector2, Vector2>> pairs;
        for (int i = 0; i < 6; ++i) pairs.emplace_back(cellCorner(), cellCorner());
        int answered = 0;
        int asked = 0;
        // Each pair three times in one batch, then again in later batches.
        for (int batch = 0; batch < 4; ++batch) {
            // Batch 0 asks 3 x 6 = 18 times and the three later batches 6 times each, 36 in all.
            // Repeats in batch 0 come before the first search has been delivered, later ones after
            // it.
            for (int repeat = 0; repeat < (batch == 0 ? 3 : 1); ++repeat) {
                for (const auto& [from, to] : pairs) {
                    const Vector2 a = inCell(from);
                    const Vector2 b = inCell(to);
                    const PathResult expected = fresh.FindPath(a, b);
                    ++asked;
                    // `expected` is copied into the callback, as the loop's own is gone when Step
                    // delivers.
                    Service().Request(a, b, [&, expected](const PathResult& r) {
                        ++answered;
                        EXPECT_EQ(r.error, expected.error);
                        EXPECT_EQ(r.waypoints, expected.waypoints);
                        EXPECT_EQ(r.length, expected.length);
                    });
                }
            }
            Step(2);
        }
        EXPECT_EQ(answered, asked);
        // One search for each of the 6 cell pairs; the other 36 - 6 = 30 requests share their
        // answers.
        EXPECT_EQ(Service().SearchTimes().count, pairs.size());
        EXPECT_EQ(Service().SharedAnswers(), asked - pairs.size());
    }
}

// A door shutting between two requests from the same cells must be seen by the second, also
// when the first was still being searched as it shut.
TEST_F(PathAgentTest, AGridChangeIsSeenByTheNextRequestBetweenTheSameCells) {
    // The middle row is walled from x = 1 to 3, which leaves one way round on each side. Shutting
    // (2, 0) and (2, 2) cuts both, so the ends stay walkable but no longer connect.
    const std::vector<std::string> open = {".....", ".###.", "....."};
    GridMap shut(5, 3);  // only the two ends walkable
    shut.SetWalkable({0, 1}, true);
    shut.SetWalkable({4, 1}, true);
    struct Case {
        const char* name;
        // True applies the change between the step that starts the first search and the step that
        // delivers it; false applies it after the delivery.
        bool changeWhileSearching;
        std::function<void(PathfindingService&)> change;
    };
    const std::vector<Case> cases = {
        {"cells changed", false,
         [](PathfindingService& s) {
             s.SetWalkable({2, 0}, false);
             s.SetWalkable({2, 2}, false);
         }},
        {"cells changed while searching", true,
         [](PathfindingService& s) {
             s.SetWalkable({2, 0}, false);
             s.SetWalkable({2, 2}, false);
         }},
        {"a new grid", false, [&](PathfindingService& s) { s.SetGrid(shut); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeEngine();
        GridMap map(5, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) map.SetWalkable({x, y}, open[y][x] != '#');
        Service().SetGrid(map);
        std::vector<PathResult> answers;
        auto ask = [&] {
            Service().Request({0.5f, 1.5f}, {4.5f, 1.5f},
                              [&](const PathResult& r) { answers.push_back(r); });
        };
        ask();
        Step();  // searching
        if (c.changeWhileSearching) c.change(Service());
        Step();
        if (!c.changeWhileSearching) c.change(Service());
        ask();
        Step(2);
        ASSERT_EQ(answers.size(), 2u);
        // One cell out, four across and one back: 1 + 4 + 1 = 6. Diagonal steps past the wall's
        // ends would give about 4.83, so this also pins down that corners are not cut.
        EXPECT_NEAR(answers[0].length, 6.0, 1e-6);  // asked before the change
        EXPECT_TRUE(answers[1].error);
        // The second request was searched anew instead of being handed the first one's answer.
        EXPECT_EQ(Service().SharedAnswers(), 0u);
    }
}

// Answers in use stay however long the game runs; those no longer asked for go.
TEST(PathAnswerCacheTest, KeepsTheAnswersStillAskedForAndDropsTheRest) {
    PathAnswerCache cache;
    const PathAnswerCache::Key used{{1, 2}, {3, 4}};
    const PathAnswerCache::Key left{{1, 2}, {3, 5}};
    cache.Keep(used, std::make_shared<PathResult>());
    cache.Keep(left, std::make_shared<PathResult>());
    for (std::uint64_t batch = 1; batch <= 10 * PathAnswerCache::kSweepBatches; ++batch) {
        cache.EndBatch();
        // Find counts as asking. A call every kSweepBatches - 1 batches puts at least one in each
        // stretch of kSweepBatches, which keeps `used`. `left` is not looked up before the loop
        // ends, since that would count as asking for it too.
        if (batch % (PathAnswerCache::kSweepBatches - 1) == 0) {
            ASSERT_NE(cache.Find(used), nullptr) << "batch " << batch;
        }
    }
    EXPECT_EQ(cache.Find(left), nullptr);
    EXPECT_EQ(cache.Size(), 1u);
    cache.Clear();
    EXPECT_EQ(cache.Find(used), nullptr);

    // Many answers at once (the table grows several times), each found as itself.
    std::vector<PathAnswerCache::Answer> kept;
    // The `-i` makes each key unique while the other parts repeat or stay fixed: i = 40 gives {{3,
    // -40}, {1, 7}}.
    auto keyOf = [](int i) { return PathAnswerCache::Key{{i % 37, -i}, {i / 37, 7}}; };
    for (int i = 0; i < 1000; ++i) {
        kept.push_back(std::make_shared<PathResult>());
        cache.Keep(keyOf(i), kept.back());
    }
    EXPECT_EQ(cache.Size(), 1000u);
    for (int i = 0; i < 1000; ++i) {
        const PathAnswerCache::Answer* found = cache.Find(keyOf(i));
        ASSERT_NE(found, nullptr) << i;
        // Compares addresses, because the results are all default-made and their contents could
        // not tell them apart.
        EXPECT_EQ(found->get(), kept[i].get()) << i;
    }
}

// The first sweep comes early in a game: the empty slots it walks over are not answers, and
// the corner cell's own answer (the key an empty slot also holds) stays with it.
TEST(PathAnswerCacheTest, TheFirstSweepKeepsOnlyTheAnswersItHas) {
    PathAnswerCache cache;
    const PathAnswerCache::Key corner{{0, 0}, {0, 0}};
    const PathAnswerCache::Answer answer = std::make_shared<PathResult>();
    cache.Keep(corner, answer);
    // Runs up to and including kSweepBatches, so that the first sweep falls inside the loop.
    for (std::uint64_t batch = 1; batch <= PathAnswerCache::kSweepBatches; ++batch) {
        cache.EndBatch();
        ASSERT_NE(cache.Find(corner), nullptr) << "batch " << batch;
    }
    EXPECT_EQ(cache.Find(corner)->get(), answer.get());
    EXPECT_EQ(cache.Size(), 1u);
}

// The wall fills x = 6 for y = 0 to 5, so the straight line between the ends is shut and the way
// leads through rows 6 and 7. The walker's cell is checked after every step, which catches a
// shortcut through the wall that the final position would not show.
TEST_F(PathAgentTest, MovementAgentWalksAroundAWallToItsDestination) {
    GridMap map(12, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 12; ++x) map.SetWalkable({x, y}, !(x == 6 && y < 6));
    }
    Service().SetGrid(map);
    SceneObject& walker = GetEngine().CreateObject("Walker");
    walker.GetTransform().SetPosition({1.5f, 1.5f});
    PathMovementAgent& mover = walker.AddComponent<PathMovementAgent>();
    mover.destination = {10.5f, 1.5f};
    mover.maxSpeed = 4.0f;
    mover.nextWaypointDistance = 0.3f;
    bool movedRight = false;
    // The cap turns an agent that gets stuck into a failure instead of an endless loop.
    for (int frame = 0; frame < 600 && !mover.ReachedEndOfPath(); ++frame) {
        Step();
        const Vector2 p = walker.GetTransform().Position().XY();
        ASSERT_TRUE(map.IsWalkable(map.WorldToCell(p))) << "walked into " << p.x << "," << p.y;
        // Remembered during the walk, because the velocity is back at zero by the end.
        movedRight = movedRight || mover.DesiredVelocity().x > 0.01f;
        EXPECT_LE(mover.DesiredVelocity().Magnitude(), 4.0f + 1e-4f);
    }
    ASSERT_TRUE(mover.ReachedEndOfPath());
    EXPECT_TRUE(movedRight);
    EXPECT_LT(Vector2::Distance(walker.GetTransform().Position().XY(), {10.5f, 1.5f}), 0.21f);
    EXPECT_EQ(mover.DesiredVelocity(), Vector2{});
    EXPECT_NE(walker.GetComponent<PathRequestAgent>(), nullptr);  // added for it
}

TEST_F(PathAgentTest, AgentsLoadFromSceneFiles) {
    WriteAsset("scenes/Chase.json", R"({"objects": [
        {"name": "Goal", "position": [4, 2]},
        {"name": "Enemy", "components": [
            {"type": "PathRequestAgent"},
            {"type": "PathMovementAgent", "target": "Goal", "maxSpeed": 2.5, "repathInterval": 1,
             "nextWaypointDistance": 0.5, "endReachedDistance": 0.1, "slowdownDistance": 0,
             "canSearch": false, "canMove": false, "destination": [7, 8]}]}
    ]})");
    MakeEngine();
    ASSERT_TRUE(GetEngine().LoadScene("Chase"));
    Step();
    SceneObject* enemy = GetEngine().Find("Enemy");
    ASSERT_NE(enemy, nullptr);
    ASSERT_NE(enemy->GetComponent<PathRequestAgent>(), nullptr);
    const PathMovementAgent* mover = enemy->GetComponent<PathMovementAgent>();
    ASSERT_NE(mover, nullptr);
    // The file gives the target as an object's name; loading has to turn it into that object's
    // Transform.
    EXPECT_EQ(mover->target, &GetEngine().Find("Goal")->GetTransform());
    EXPECT_EQ(mover->maxSpeed, 2.5f);
    EXPECT_EQ(mover->repathInterval, 1.0f);
    EXPECT_EQ(mover->nextWaypointDistance, 0.5f);
    // 0.1 has no exact binary form, so the loaded value must be the very float that 0.1f is.
    EXPECT_EQ(mover->endReachedDistance, 0.1f);
    EXPECT_EQ(mover->slowdownDistance, 0.0f);
    EXPECT_FALSE(mover->canSearch);
    EXPECT_FALSE(mover->canMove);
    EXPECT_EQ(mover->destination, (Vector2{7, 8}));
}

}  // namespace
}  // namespace sb
