/*
 * Exercises the thread pool's ids, ordering, cancellation and shutdown. Timing is controlled by a
 * gate job that occupies the single worker, so that jobs queued behind it are certainly still
 * waiting when they are cancelled or discarded. The run log then shows which jobs ran and in what
 * order. Promises, not sleeps, tell the test when a job has reached a given point.
 */
#include "utility/KVThreadPool.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace korvane;

namespace {

// Records the order in which jobs ran, from any thread.
class RunLog
{
public:
    void add(int n)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_order.push_back(n);
    }
    std::vector<int> order()
    {
        // Returns a copy made under the lock, so the caller can compare it while workers may still
        // add entries.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_order;
    }

private:
    std::mutex m_mutex;
    std::vector<int> m_order;
};

// A job that tells when it has started and then holds its worker until released.
struct Gate
{
    // A promise can be set only once, so one Gate serves a single job.
    std::promise<void> started;
    std::promise<void> release;
    // Must be declared after release: members are initialised in declaration order, and this one
    // takes its future from that promise.
    std::shared_future<void> released = release.get_future().share();

    std::function<void()> job(RunLog& log, int n)
    {
        // The job keeps references to the gate and the log, so both have to outlive it. The tests
        // declare them before the pool, which is therefore destroyed first.
        return [this, &log, n] {
            started.set_value();
            released.wait();
            log.add(n);
        };
    }
};

} // namespace

TEST(ThreadPoolTest, refusesEmptyJobsWithoutUsingAnId)
{
    utility::ThreadPool pool(1);
    std::promise<void> done;
    // Ids start at 1. The refused job returns -1 and leaves no gap, so the next job gets 2.
    EXPECT_EQ(pool.queueJob([] {}), 1);
    EXPECT_EQ(pool.queueJob(std::function<void()>()), -1);
    EXPECT_EQ(pool.queueJob([&] { done.set_value(); }), 2);
    done.get_future().wait();
}

TEST(ThreadPoolTest, aPoolOfZeroThreadsRunsJobsOnOneWorker)
{
    utility::ThreadPool pool(0);
    std::promise<std::thread::id> ranOn;
    pool.queueJob([&] { ranOn.set_value(std::this_thread::get_id()); });
    // A different thread id shows that the job did not simply run inside queueJob on the caller's
    // thread.
    EXPECT_NE(ranOn.get_future().get(), std::this_thread::get_id());
}

TEST(ThreadPoolTest, runsJobsInOrderAndSkipsCancelledOnes)
{
    RunLog log;
    Gate gate;
    std::promise<void> last;
    utility::ThreadPool pool(1);
    const auto first = pool.queueJob(gate.job(log, 1));
    const auto second = pool.queueJob([&] { log.add(2); });
    const auto third = pool.queueJob([&] {
        log.add(3);
        last.set_value();
    });
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(third, 3);

    // Without this wait the first job might still be queued, and cancelling it below would drop it
    // instead of having no effect.
    gate.started.get_future().wait();
    pool.cancelQueuedJob(second);
    pool.cancelQueuedJob(first); // already running: runs to its end
    pool.cancelQueuedJob(99);
    gate.release.set_value();
    last.get_future().wait();
    EXPECT_EQ(log.order(), (std::vector<int>{1, 3}));
    // A cancelled job's id is not handed out again.
    EXPECT_EQ(pool.queueJob([] {}), 4);
}

TEST(ThreadPoolTest, cancellingAllLetsTheRunningJobFinishAndDropsTheRest)
{
    RunLog log;
    Gate gate;
    auto dropped = std::make_shared<int>(0);
    // After dropped.reset() the queued lambda holds the only owning pointer, so the weak pointer
    // expires exactly when the pool destroys that job.
    std::weak_ptr<int> droppedCapture = dropped;
    {
        utility::ThreadPool pool(1);
        pool.queueJob(gate.job(log, 1));
        pool.queueJob([&log, dropped] { log.add(2); });
        pool.queueJob([&log] { log.add(3); });
        dropped.reset();
        gate.started.get_future().wait();
        pool.cancelAllQueuedJobs();
        EXPECT_TRUE(droppedCapture.expired()) << "a cancelled job's captures are released";
        std::promise<void> after;
        // Cancelling everything does not close the pool; a job queued afterwards still runs.
        pool.queueJob([&] {
            log.add(4);
            after.set_value();
        });
        gate.release.set_value();
        after.get_future().wait();
    }
    EXPECT_EQ(log.order(), (std::vector<int>{1, 4}));
}

TEST(ThreadPoolTest, destroyingThePoolWaitsForTheRunningJobAndDiscardsTheWaitingOnes)
{
    RunLog log;
    Gate gate;
    auto pool = std::make_unique<utility::ThreadPool>(1);
    pool->queueJob(gate.job(log, 1));
    pool->queueJob([&] { log.add(2); });
    gate.started.get_future().wait();

    // The gate must be opened from another thread, since pool.reset() blocks this one until the
    // running job ends.
    std::thread releaser([&] {
        // Let the destructor begin; either way the running job must complete before it returns.
        std::this_thread::yield();
        gate.release.set_value();
    });
    pool.reset();
    releaser.join();
    EXPECT_EQ(log.order(), (std::vector<int>{1}));
}

TEST(ThreadPoolTest, severalWorkersRunEveryJobOnce)
{
    std::mutex mutex;
    std::condition_variable finished;
    int sum = 0;
    int count = 0;
    utility::ThreadPool pool(4);
    std::vector<std::thread> producers;
    for (int p = 0; p < 3; ++p)
        producers.emplace_back([&] {
            // The job takes i by value because the loop changes it before the job may run.
            for (int i = 1; i <= 100; ++i)
                pool.queueJob([&, i] {
                    std::lock_guard<std::mutex> lock(mutex);
                    sum += i;
                    if (++count == 300)
                        finished.notify_one();
                });
        });
    for (auto& producer : producers)
        producer.join();
    std::unique_lock<std::mutex> lock(mutex);
    // The count is checked under the mutex the jobs use, so the wait also ends if all 300 finished
    // before it began. Each producer adds 1 to 100, which is 5050.
    finished.wait(lock, [&] { return count == 300; });
    EXPECT_EQ(sum, 3 * 5050);
}
