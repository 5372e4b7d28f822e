/*
 * Drives timed objects, their local and server managers and the garden that owns both, on a
 * virtual clock that moves only when a test advances it. A timed gets its start time when a
 * manager adds it, and the manager's run then calls each timed it holds. A TimeCompletable uses
 * that call to notice that its end time has been reached. The server manager differs from the
 * local one by an offset, which is derived from a time given as text.
 */
#include "garden/KVGarden.h"
#include "garden/KVLocalTimeManager.h"
#include "garden/KVServerTimeManager.h"
#include "garden/KVTimeCompletable.h"
#include "garden/KVTimeSerializer.h"
#include "garden/KVTimed.h"
#include "platform/system/Clock.h"
#include "tests/support/KVAssertGuard.h"
#include "utility/KVAssertException.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace korvane;
using garden::TimePoint;

namespace {

constexpr TimePoint kSecond = 1000000;
constexpr TimePoint kHour = 3600 * kSecond;
// In microseconds this is about 1.77e15, so the arithmetic needs a 64-bit type.
constexpr TimePoint kStart = TimePoint{1767225600} * kSecond; // 2026/01/01

// Each test begins exactly at kStart, which is why the tests can compare times for equality.
// TearDown gives the system clock back, so the virtual time does not leak into other tests of the
// process.
class VirtualClockTest : public ::testing::Test
{
protected:
    void SetUp() override { platform::clock::setVirtual(kStart); }
    void TearDown() override { platform::clock::useSystem(); }
};

// Records each run and lets a test act from inside one.
class RecordingTimed : public garden::Timed
{
public:
    // Only a reference is kept, so the log has to outlive every timed that writes to it.
    RecordingTimed(std::vector<RecordingTimed*>& log) : m_log(log) {}
    // Logs first and calls onRun afterwards, so the log shows the order of the runs even when the
    // callback changes the manager.
    void run() override
    {
        m_log.push_back(this);
        if (onRun)
            onRun();
    }
    std::function<void()> onRun;

private:
    std::vector<RecordingTimed*>& m_log;
};

} // namespace

using TimeManagerTest = VirtualClockTest;

TEST_F(TimeManagerTest, startsTimedsWhenAddedAndNeverInTheFuture)
{
    auto manager = std::make_shared<garden::LocalTimeManager>();
    std::vector<RecordingTimed*> log;
    auto past = std::make_shared<RecordingTimed>(log);
    auto future = std::make_shared<RecordingTimed>(log);
    EXPECT_FALSE(past->hasStarted());
    EXPECT_EQ(past->getElapsedTime(), 0);

    // A start in the past is kept, so an hour has already elapsed. The start an hour ahead is cut
    // back to the present, which gives an elapsed time of zero and not a negative one.
    manager->add(past, kStart - kHour);
    manager->add(future, kStart + kHour);
    EXPECT_TRUE(past->hasStarted());
    EXPECT_EQ(past->getStartTime(), kStart - kHour);
    EXPECT_EQ(future->getStartTime(), kStart);
    EXPECT_EQ(past->getElapsedTime(), kHour);
    EXPECT_EQ(future->getElapsedTime(), 0);

    // A second add of a running timed does not restart it.
    manager->add(past);
    EXPECT_EQ(past->getStartTime(), kStart - kHour);
    EXPECT_TRUE(manager->isRunning(past));
}

TEST_F(TimeManagerTest, aTimedRemovedDuringARunStillRunsInThatPassAndIsGoneBeforeTheNext)
{
    auto manager = std::make_shared<garden::LocalTimeManager>();
    std::vector<RecordingTimed*> log;
    auto a = std::make_shared<RecordingTimed>(log);
    auto b = std::make_shared<RecordingTimed>(log);
    manager->add(a);
    manager->add(b);
    // The set is ordered by identity: whichever runs first removes the other.
    RecordingTimed* first = a.get() < b.get() ? a.get() : b.get();
    // A shared_ptr, because remove takes one. The callback captures it by reference, so it must
    // stay alive until the run below is over.
    std::shared_ptr<RecordingTimed> second = a.get() < b.get() ? b : a;
    first->onRun = [&]() { manager->remove(second); };
    EXPECT_TRUE(manager->isRunning(second));

    manager->run();
    // Both entries are there although the first run removed the second timed: the removal does not
    // cut short the pass that is under way.
    EXPECT_EQ(log, (std::vector<RecordingTimed*>{first, second.get()}));
    EXPECT_FALSE(manager->isRunning(second));

    log.clear();
    // Without this the second pass would ask again for the removal of a timed that is already
    // gone.
    first->onRun = nullptr;
    manager->run();
    EXPECT_EQ(log, (std::vector<RecordingTimed*>{first}));
}

TEST_F(TimeManagerTest, elapsedTimeFollowsTheClockAndAStartAheadOfTheClockFailsItsCheck)
{
    auto manager = std::make_shared<garden::ServerTimeManager>();
    std::vector<RecordingTimed*> log;
    auto timed = std::make_shared<RecordingTimed>(log);
    manager->add(timed);
    // Opened before the valid reads, so they also show that an elapsed time of exactly zero passes
    // the check.
    test::AssertThrowingScope throwing;
    EXPECT_EQ(timed->getElapsedTime(), 0);
    platform::clock::advance(90 * kSecond);
    EXPECT_EQ(timed->getElapsedTime(), 90 * kSecond);
    // The server's clock moved back behind the start.
    manager->setServerTime(garden::TimeSerializer::toString(kStart - kHour));
    // The start is still kStart while the server's time is now an hour before it, so the elapsed
    // time would be minus one hour.
    EXPECT_THROW(timed->getElapsedTime(), utility::AssertException);
}

TEST_F(TimeManagerTest, serverClockFollowsSetServerTime)
{
    auto local = std::make_shared<garden::LocalTimeManager>();
    auto server = std::make_shared<garden::ServerTimeManager>();
    EXPECT_EQ(server->getTime(), local->getTime());

    // The text holds whole seconds only. The virtual time and kHour are whole seconds too, so the
    // offset comes out exact.
    server->setServerTime(garden::TimeSerializer::toString(local->getTime() + kHour));
    EXPECT_EQ(server->getTime() - local->getTime(), kHour);
    platform::clock::advance(10 * kSecond);
    // The offset stays fixed while the clock moves: ten seconds later the server is still one hour
    // ahead.
    EXPECT_EQ(server->getTime(), kStart + 10 * kSecond + kHour);

    // The new offset replaces the old one. It is -2 hours, not the sum of +1 and -3 or any mix
    // with the earlier hour.
    server->setServerTime(garden::TimeSerializer::toString(local->getTime() - 2 * kHour));
    EXPECT_EQ(server->getTime() - local->getTime(), -2 * kHour);
    EXPECT_EQ(server->getOffset(), -2 * kHour);
}

using TimeCompletableTest = VirtualClockTest;

TEST_F(TimeCompletableTest, completesOnceWhenItsEndTimeIsReachedAndLeavesItsManager)
{
    auto manager = std::make_shared<garden::LocalTimeManager>();
    // The argument is a point in time, not a length. The duration of 10 s follows only once the
    // timer has a start.
    auto timer = std::make_shared<garden::TimeCompletable>(kStart + 10 * kSecond);
    int calls = 0;
    timer->setCallback([&]() { ++calls; });
    manager->add(timer);
    EXPECT_EQ(timer->getDuration(), 10 * kSecond);

    platform::clock::advance(9 * kSecond);
    manager->run();
    EXPECT_FALSE(timer->isComplete());

    // The clock now stands at 14 s, four past the end. The late run must still report the planned
    // end at 10 s.
    platform::clock::advance(5 * kSecond);
    manager->run();
    EXPECT_TRUE(timer->isComplete());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(timer->getEndTime(), kStart + 10 * kSecond);
    EXPECT_FALSE(manager->isRunning(timer));

    // Neither another pass nor a direct call may bring the callback a second time.
    manager->run();
    timer->complete();
    EXPECT_EQ(calls, 1);
}

TEST_F(TimeCompletableTest, startedAfterItsEndTimeCompletesAtOnce)
{
    auto manager = std::make_shared<garden::LocalTimeManager>();
    auto timer = std::make_shared<garden::TimeCompletable>(kStart - kSecond);
    int calls = 0;
    // Set before the add, because the add itself completes this timer and calls back.
    timer->setCallback([&]() { ++calls; });
    manager->add(timer);
    EXPECT_TRUE(timer->isComplete());
    EXPECT_EQ(calls, 1);
    manager->run();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(manager->isRunning(timer));
}

TEST_F(TimeCompletableTest, completingEarlyMovesTheEndTimeToNow)
{
    auto manager = std::make_shared<garden::LocalTimeManager>();
    auto timer = std::make_shared<garden::TimeCompletable>(kStart + kHour);
    manager->add(timer);
    platform::clock::advance(kSecond);
    timer->complete();
    EXPECT_TRUE(timer->isComplete());
    // Completed after one second of a planned hour, so the end time is pulled back from kStart + 1
    // h to kStart + 1 s.
    EXPECT_EQ(timer->getEndTime(), kStart + kSecond);
}

using GardenTest = VirtualClockTest;

TEST_F(GardenTest, runsBothClocksFromTheScheduledFunctionUntilDestroyed)
{
    std::function<void(float)> scheduled;
    int unscheduled = 0;
    // The first argument receives the function to call on every frame, which the test keeps and
    // calls by hand. The second is called once, by destroy.
    garden::Garden::init([&](std::function<void(float)> function) { scheduled = std::move(function); },
                         [&]() { ++unscheduled; });
    ASSERT_TRUE(scheduled);
    garden::Garden* instance = garden::Garden::getInstance();
    ASSERT_NE(instance, nullptr);

    std::vector<RecordingTimed*> log;
    auto local = std::make_shared<RecordingTimed>(log);
    auto server = std::make_shared<RecordingTimed>(log);
    instance->getLocalTimeManager()->add(local);
    instance->getServerTimeManager()->add(server);
    scheduled(0.016f);
    // The order matters here: the local manager runs before the server one.
    EXPECT_EQ(log, (std::vector<RecordingTimed*>{local.get(), server.get()}));

    {
        // The block ends the scope early, so the calls after it run with the usual check
        // behaviour. The refused init must leave the existing instance in place.
        test::AssertThrowingScope throwing;
        EXPECT_THROW(garden::Garden::init(nullptr, nullptr), utility::AssertException);
    }
    EXPECT_EQ(garden::Garden::getInstance(), instance);

    garden::Garden::destroy();
    EXPECT_EQ(unscheduled, 1);
    // A frame that was already queued does nothing once the garden is gone.
    scheduled(0.016f);
    // Still the two entries from the first frame, so neither manager ran.
    EXPECT_EQ(log.size(), 2u);

    test::AssertThrowingScope throwing;
    EXPECT_THROW(garden::Garden::getInstance(), utility::AssertException);
    EXPECT_THROW(garden::Garden::destroy(), utility::AssertException);
}
