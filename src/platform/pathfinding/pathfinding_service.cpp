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

void PathfindingService::SetGrid(GridMap map) {
    pool_->Wait();  // workers read the grid
    pathfinder_.SetGrid(std::move(map));
}

void PathfindingService::SetWalkable(GridCell c, bool walkable) {
    pool_->Wait();
    pathfinder_.SetWalkable(c, walkable);
}

std::uint64_t PathfindingService::Request(Vector2 from, Vector2 to, Callback callback) {
    queued_.push_back({from, to, std::move(callback), {}, 0.0});
    return ++requests_;
}

PathResult PathfindingService::FindPathNow(Vector2 from, Vector2 to) {
    pool_->Wait();
    return pathfinder_.FindPath(from, to);
}

void PathfindingService::SetWorkerCount(int workers) {
    workers = std::clamp(workers, 0, 8);
    if (workers == pool_->Threads()) return;
    pool_->Wait();  // the batch's results are in batch_ now, ready for delivery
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
    pool_->Start(batch_.size(), [this](std::size_t i, SearchScratch& scratch) {
        Job& job = batch_[i];
        const auto start = std::chrono::steady_clock::now();
        job.result = pathfinder_.FindPathWith(scratch, job.from, job.to);
        job.searchMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
    });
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
    std::vector<Job> done;
    done.swap(batch_);
    for (Job& job : done) {
        searches_.Add(job.searchMs);
        if (!job.callback) continue;
        try {
            job.callback(job.result);
        } catch (const std::exception& e) {
            Log::Error(std::string("path-finding: a path callback threw: ") + e.what());
        } catch (...) {
            Log::Error("path-finding: a path callback threw");
        }
    }
}

}  // namespace sb
