#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/pathfinding/search_scratch.h"

namespace sb {

/// A few threads that share out the jobs of one batch, each job by its index, each thread with
/// its own search scratch. Which thread runs a job never shows in the results, since each job
/// writes only its own slot, so delivery stays deterministic.
class PathWorkerPool {
  public:
    /// `threads` = 0 makes no threads: Wait() then runs the whole batch on the calling thread.
    explicit PathWorkerPool(int threads);
    PathWorkerPool(const PathWorkerPool&) = delete;
    PathWorkerPool& operator=(const PathWorkerPool&) = delete;
    ~PathWorkerPool();

    int Threads() const { return static_cast<int>(threads_.size()); }
    /// Starts jobs 0..count-1 of `work`; the previous batch must have been waited for.
    void Start(std::size_t count, std::function<void(std::size_t, SearchScratch&)> work);
    /// Returns once every job of the batch is done; the calling thread takes jobs too.
    void Wait();
    bool Busy() const { return running_; }

  private:
    void WorkerLoop(std::size_t worker);
    void RunJobs(SearchScratch& scratch);

    std::vector<std::thread> threads_;
    std::vector<std::unique_ptr<SearchScratch>> scratch_;  // one per thread, the caller's last
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::function<void(std::size_t, SearchScratch&)> work_;
    std::size_t count_ = 0;
    std::atomic<std::size_t> next_{0};
    std::size_t finished_ = 0;  // jobs done, under mutex_
    int active_ = 0;            // workers inside RunJobs, under mutex_
    std::uint64_t batch_ = 0;   // bumped by Start, under mutex_
    bool running_ = false;
    bool stopping_ = false;
};

}  // namespace sb
