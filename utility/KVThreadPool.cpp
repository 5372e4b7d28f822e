/*
 * Runs queued jobs on worker threads that share m_queue, m_running and the id counter under one
 * mutex. queueJob() appends and wakes a worker, which takes the front job and runs it with the
 * mutex released, so jobs may queue or cancel others. Jobs start in queue order but can finish in
 * any order.
 */
#include "utility/KVThreadPool.h"

#include <algorithm>
#include <utility>

namespace korvane::utility {

ThreadPool::ThreadPool(std::size_t count)
{
    if (count == 0)
        count = 1;
    m_workers.reserve(count);
    // Workers start in the constructor body, when the mutex, queue and condition they use are
    // already constructed.
    for (std::size_t i = 0; i < count; ++i)
        m_workers.emplace_back([this] { workerLoop(); });
}

ThreadPool::~ThreadPool()
{
    std::deque<JobInfo> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Changed under the mutex so that a worker about to wait cannot miss the wake-up.
        m_running = false;
        dropped.swap(m_queue);
    }
    m_condition.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
    // The dropped jobs' captures are destroyed here, outside the lock.
}

std::int64_t ThreadPool::queueJob(std::function<void()> job)
{
    if (!job)
        return -1;
    std::int64_t id;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        id = m_nextJobId++;
        m_queue.push_back(JobInfo{id, std::move(job)});
    }
    m_condition.notify_one();
    return id;
}

void ThreadPool::cancelQueuedJob(std::int64_t id)
{
    // Declared outside the locked scope so that the job's captures are destroyed after the mutex
    // is released; their destructors may call the pool.
    JobInfo removed;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = std::find_if(m_queue.begin(), m_queue.end(), [id](const JobInfo& info) { return info.id == id; });
        if (it == m_queue.end())
            return;
        removed = std::move(*it);
        m_queue.erase(it);
    }
}

void ThreadPool::cancelAllQueuedJobs()
{
    std::deque<JobInfo> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        dropped.swap(m_queue);
    }
}

void ThreadPool::workerLoop()
{
    for (;;)
    {
        JobInfo info;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_condition.wait(lock, [this] { return !m_queue.empty() || !m_running; });
            // Stopping takes priority over any queued job.
            if (!m_running)
                return;
            info = std::move(m_queue.front());
            m_queue.pop_front();
        }
        info.job();
    }
}

} // namespace korvane::utility
