#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/engine_service.h"
#include "platform/core/phase_times.h"
#include "platform/pathfinding/grid_pathfinder.h"
#include "platform/pathfinding/path_answer_cache.h"
#include "platform/pathfinding/path_result.h"

namespace sb {

class PathWorkerPool;

/// The engine's path-finding: a grid of walkable cells and a queue of path requests.
///
/// Requests made during a frame are searched as one batch from the end of that frame (on
/// worker threads when there are any) and their callbacks run on the main thread in the next
/// frame, after the updates and routines, in the order the requests were made. A callback that
/// requests again is answered a frame later. Nothing about the threads shows in the results
/// or their order.
///
/// Requests whose ends fall in the same two cells as an earlier one, in the same batch or a
/// recent one, while the grid has not changed since, share its answer instead of searching
/// again: the answer is the one a search would give (see PathAnswerCache).
class PathfindingService : public EngineService {
  public:
    using Callback = std::function<void(const PathResult&)>;
    /// Worker threads a new service starts with: two, or one fewer than the cores when that is
    /// less. One worker already takes the whole wait off the main thread (see benchmarks).
    static int DefaultWorkerCount();

    explicit PathfindingService(Engine& engine);
    ~PathfindingService() override;

    /// Replaces the grid (cell size and origin included); searches in flight finish first on
    /// the old one. Until a grid is set every request gets an error result.
    void SetGrid(GridMap map);
    const GridMap& Grid() const { return pathfinder_.Grid(); }
    /// Changes one cell, for obstacles that come and go.
    void SetWalkable(GridCell c, bool walkable);

    /// Queues a search from one world position to another; see the class comment for when the
    /// callback runs. Start and goal snap to walkable cells as GridPathfinder describes.
    /// A callback that captures an object must check that the object still lives when it runs
    /// (PathRequestAgent does). Returns the request's number, counting from 1.
    std::uint64_t Request(Vector2 from, Vector2 to, Callback callback);
    /// Requests whose callbacks have not run yet.
    std::size_t PendingCount() const { return queued_.size() + batch_.size(); }

    /// Searches now on the calling (main) thread, outside the queue.
    PathResult FindPathNow(Vector2 from, Vector2 to);

    /// Threads that search batches beside the main thread, 0 to 8; 0 searches on the main
    /// thread when the results are due.
    void SetWorkerCount(int workers);
    int WorkerCount() const;

    /// Each queued search's own time (on whichever thread ran it), and the main thread's waits
    /// for a batch to finish.
    const PhaseTimes& SearchTimes() const { return searchTimes_; }
    /// Queued requests answered with an earlier search's answer.
    std::uint64_t SharedAnswers() const { return sharedAnswers_; }
    const PhaseTimes& WaitTimes() const { return waits_; }

    void AfterUpdate() override;
    void EndOfFrame() override;

  private:
    struct Job {
        Vector2 from;
        Vector2 to;
        Callback callback;
        PathAnswerCache::Answer answer;  // set when the batch starts
    };
    struct Search {
        Vector2 from;
        Vector2 to;
        std::shared_ptr<PathResult> result;
        double searchMs = 0.0;
    };
    /// Gives every job of the batch its answer: a kept one, or a new search's.
    void AnswerBatch();
    void FinishBatch();

    GridPathfinder pathfinder_;
    std::unique_ptr<PathWorkerPool> pool_;
    std::vector<Job> queued_;       // made this frame
    std::vector<Job> batch_;        // searching, delivered next frame
    std::vector<Search> searches_;  // the batch's searches, each answering one or more jobs
    PathAnswerCache answers_;
    std::uint64_t requests_ = 0;
    std::uint64_t sharedAnswers_ = 0;
    PhaseTimes searchTimes_;
    PhaseTimes waits_;
};

}  // namespace sb
