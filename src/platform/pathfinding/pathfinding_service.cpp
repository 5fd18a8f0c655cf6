#include "platform/pathfinding/pathfinding_service.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>
#include <thread>

#include "platform/core/log.h"
#include "platform/pathfinding/path_worker_pool.h"

namespace sb {

int PathfindingService::DefaultWorkerCount() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 0, 2);
}

PathfindingService::PathfindingService(Engine& engine)
    : EngineService(engine, ServiceRank::kPathfinding),
      pool_(std::make_unique<PathWorkerPool>(DefaultWorkerCount())) {}

PathfindingService::~PathfindingService() {
    pool_->Wait();
}

// A batch searching keeps its answers (the grid it was asked on) but they are no longer kept
// for later requests.
void PathfindingService::SetGrid(GridMap map) {
    pool_->Wait();  // workers read the grid
    pathfinder_.SetGrid(std::move(map));
    answers_.Clear();
}

void PathfindingService::SetWalkable(GridCell c, bool walkable) {
    pool_->Wait();
    const std::uint64_t version = pathfinder_.Grid().Version();
    pathfinder_.SetWalkable(c, walkable);
    if (pathfinder_.Grid().Version() != version) answers_.Clear();
}

std::uint64_t PathfindingService::Request(Vector2 from, Vector2 to, Callback callback) {
    queued_.push_back({from, to, std::move(callback), nullptr});
    return ++requests_;
}

PathResult PathfindingService::FindPathNow(Vector2 from, Vector2 to) {
    pool_->Wait();
    return pathfinder_.FindPath(from, to);
}

void PathfindingService::SetWorkerCount(int workers) {
    workers = std::clamp(workers, 0, 8);
    if (workers == pool_->Threads()) return;
    pool_->Wait();  // the batch's answers are complete now, ready for delivery
    pool_ = std::make_unique<PathWorkerPool>(workers);
}

int PathfindingService::WorkerCount() const {
    return pool_->Threads();
}

void PathfindingService::EndOfFrame() {
    // A batch still undelivered keeps the new requests waiting, so the order holds.
    if (queued_.empty() || !batch_.empty()) return;
    batch_.swap(queued_);
    pathfinder_.Prepare();
    AnswerBatch();
    pool_->Start(searches_.size(), [this](std::size_t i, SearchScratch& scratch) {
        Search& search = searches_[i];
        const auto start = std::chrono::steady_clock::now();
        *search.result = pathfinder_.FindPathWith(scratch, search.from, search.to);
        search.searchMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
    });
}

// A new search's answer is kept at once, so that later jobs of the same batch share it; it is
// read only once the batch is done.
void PathfindingService::AnswerBatch() {
    answers_.EndBatch();
    const GridMap& grid = pathfinder_.Grid();
    for (Job& job : batch_) {
        const PathAnswerCache::Key key{grid.WorldToCell(job.from), grid.WorldToCell(job.to)};
        if (const PathAnswerCache::Answer* kept = answers_.Find(key)) {
            job.answer = *kept;
            ++sharedAnswers_;
            continue;
        }
        auto result = std::make_shared<PathResult>();
        job.answer = result;
        answers_.Keep(key, result);
        searches_.push_back({job.from, job.to, std::move(result), 0.0});
    }
}

void PathfindingService::AfterUpdate() {
    if (batch_.empty()) return;
    const auto start = std::chrono::steady_clock::now();
    pool_->Wait();
    waits_.Add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                   .count());
    FinishBatch();
}

void PathfindingService::FinishBatch() {
    for (const Search& search : searches_) searchTimes_.Add(search.searchMs);
    searches_.clear();
    std::vector<Job> done;
    done.swap(batch_);
    for (Job& job : done) {
        if (!job.callback) continue;
        try {
            job.callback(*job.answer);
        } catch (const std::exception& e) {
            Log::Error(std::string("path-finding: a path callback threw: ") + e.what());
        } catch (...) {
            Log::Error("path-finding: a path callback threw");
        }
    }
    // Callbacks only ever queue new requests, so the batch is still empty: give it back its
    // room for the next one.
    done.clear();
    batch_.swap(done);
}

}  // namespace sb
