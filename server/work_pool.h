// A few threads of their own for slow, memory-hungry work (the password hashes), fed from a bounded queue,
// so that the work never runs on the network's threads and at most `threads` of it run at once: memory is
// bounded by the threads (each Argon2id hash holds its memory while it runs), the queue by its length.
//
// Thread-safe. The destructor runs every job already queued, then joins.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace server {

class WorkPool {
public:
    WorkPool(int threads, std::size_t maxQueued);
    ~WorkPool();
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    // Queues `job`; false (and `job` not run) when the queue is full.
    bool Submit(std::function<void()> job);
    // Jobs running now, and the most that ever ran at once.
    int Running() const;
    int PeakRunning() const;
    int Threads() const { return static_cast<int>(threads_.size()); }

private:
    void Loop();

    std::size_t maxQueued_;
    mutable std::mutex mutex_;  // everything below
    std::condition_variable wanted_;
    std::deque<std::function<void()>> queue_;
    int running_ = 0;
    int peak_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace server
