/*
 * Runs batches of indexed jobs on a fixed set of threads plus the caller. Start publishes a batch
 * under the mutex and wakes the workers; they and the thread in Wait then draw indices from one
 * atomic counter until it passes the count. Start, Wait and destruction belong to one controlling
 * thread, since running_ is read there without the lock.
 */
#include "platform/pathfinding/path_worker_pool.h"

namespace sb {

PathWorkerPool::PathWorkerPool(int threads) {
    const int count = threads < 0 ? 0 : threads;
    // Makes one scratch more than there are threads, for the caller in Wait. All exist before the
    // first thread starts, so the vector never grows under a worker.
    for (int i = 0; i <= count; ++i) scratch_.push_back(std::make_unique<SearchScratch>());
    for (int i = 0; i < count; ++i) {
        threads_.emplace_back([this, i] { WorkerLoop(static_cast<std::size_t>(i)); });
    }
}

PathWorkerPool::~PathWorkerPool() {
    if (running_) Wait();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void PathWorkerPool::Start(std::size_t count,
                           std::function<void(std::size_t, SearchScratch&)> work) {
    if (running_) Wait();
    {
        std::lock_guard lock(mutex_);
        work_ = std::move(work);
        count_ = count;
        finished_ = 0;
        next_.store(0);
        ++batch_;
        running_ = true;
    }
    if (!threads_.empty() && count > 0) wake_.notify_all();
}

void PathWorkerPool::Wait() {
    if (!running_) return;
    RunJobs(*scratch_.back());
    std::unique_lock lock(mutex_);
    // Finished jobs alone are not enough: a worker still inside RunJobs may yet read count_ and
    // work_, which the next Start rewrites.
    done_.wait(lock, [this] { return finished_ == count_ && active_ == 0; });
    running_ = false;
    work_ = nullptr;
}

void PathWorkerPool::RunJobs(SearchScratch& scratch) {
    std::size_t doneHere = 0;
    // Each fetch_add hands out a different index, so no job runs twice; the counter may end above
    // count_.
    for (std::size_t i = next_.fetch_add(1); i < count_; i = next_.fetch_add(1)) {
        work_(i, scratch);
        ++doneHere;
    }
    if (doneHere == 0) return;
    std::lock_guard lock(mutex_);
    finished_ += doneHere;
    if (finished_ == count_ && active_ == 0) done_.notify_all();
}

void PathWorkerPool::WorkerLoop(std::size_t worker) {
    std::uint64_t seen = 0;
    while (true) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || batch_ != seen; });
            if (stopping_) return;
            seen = batch_;
            // A batch finished before this thread woke is over: Start may be rewriting it.
            if (finished_ == count_) continue;
            ++active_;
        }
        RunJobs(*scratch_[worker]);
        std::lock_guard lock(mutex_);
        --active_;
        if (finished_ == count_ && active_ == 0) done_.notify_all();
    }
}

}  // namespace sb
