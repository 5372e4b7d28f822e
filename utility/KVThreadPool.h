// A fixed set of worker threads serving one first-in first-out queue of jobs.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace korvane::utility {

class ThreadPool
{
public:
    struct JobInfo
    {
        std::int64_t id = -1;
        std::function<void()> job;
    };

    // A count of 0 starts one worker.
    explicit ThreadPool(std::size_t count);
    // Drops the waiting jobs and waits for the running ones to finish.
    virtual ~ThreadPool();

    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // The new job's id (1, 2, 3 ... for the life of the pool); an empty job is refused with -1.
    std::int64_t queueJob(std::function<void()> job);
    // A job that a worker has already taken runs to its end.
    void cancelQueuedJob(std::int64_t id);
    void cancelAllQueuedJobs();

private:
    void workerLoop();

    bool m_running = true;
    std::vector<std::thread> m_workers;
    std::deque<JobInfo> m_queue;
    std::int64_t m_nextJobId = 1;
    std::mutex m_mutex;
    std::condition_variable m_condition;
};

} // namespace korvane::utility
