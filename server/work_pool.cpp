// The bounded work pool.
#include "server/work_pool.h"

namespace server {

// A limit of 0 is raised to 1, because Submit compares the queue's length with it and would
// otherwise refuse every job.
WorkPool::WorkPool(int threads, std::size_t maxQueued) : maxQueued_(std::max<std::size_t>(1, maxQueued))
{
    for (int i = 0; i < std::max(1, threads); ++i) threads_.emplace_back([this] { Loop(); });
}

WorkPool::~WorkPool()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex so that a worker about to sleep cannot miss the wake-up that
        // follows.
        stopping_ = true;
    }
    wanted_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

bool WorkPool::Submit(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only waiting jobs count: with 2 threads and a limit of 256, up to 258 jobs can be held.
        if (queue_.size() >= maxQueued_) return false;
        queue_.push_back(std::move(job));
    }
    wanted_.notify_one();
    return true;
}

int WorkPool::Running() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return running_;
}

int WorkPool::PeakRunning() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return peak_;
}

void WorkPool::Loop()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wanted_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and nothing left
        std::function<void()> job = std::move(queue_.front());
        queue_.pop_front();
        peak_ = std::max(peak_, ++running_);
        // Jobs run unlocked, so other workers proceed and a job may itself call Submit.
        lock.unlock();
        job();
        job = nullptr;  // what it holds goes before the count says it is done
        lock.lock();
        --running_;
    }
}

}  // namespace server
