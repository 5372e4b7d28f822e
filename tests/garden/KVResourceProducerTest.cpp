/*
 * Drives a resource producer through a virtual clock and checks what it has made, what it hands
 * over and how much production time it keeps. Each test builds a producer over the economy's
 * storages, moves the clock forward, then either collects by hand or lets the time manager's run()
 * trigger automatic collection. Collected units land in one storage capped at five lives, so the
 * room left there decides how much production time a collection uses up. The expected values
 * follow from elapsed time and hourly rate, which is why no test waits in real time.
 */
#include "economy/KVEconomy.h"
#include "economy/ResourceStorage/KVSimpleResourceStorage.h"
#include "garden/KVLocalTimeManager.h"
#include "garden/KVResourceProducer.h"
#include "garden/KVTimeSerializer.h"
#include "platform/system/Clock.h"
#include "tests/economy/KVEconomyTestSupport.h"
#include "tests/support/KVAssertGuard.h"
#include "utility/KVAssertException.h"
#include "utility/KVCallbackList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

using namespace korvane;
using economy::Economy;
using economy::Resource;
using economy::ResourceAmount;
using garden::Duration;
using garden::ResourceProducer;
using garden::TimePoint;

namespace {

// Durations and time points count microseconds, so whole-second arithmetic has to go through this
// constant.
constexpr Duration kSecond = 1000000;
constexpr Duration kMinute = 60 * kSecond;
constexpr Duration kHour = 60 * kMinute;
constexpr TimePoint kStart = TimePoint{1782864000} * kSecond; // 2026/07/01 00:00:00

// Lives at namespace scope because the tests compare its address with what the producer returns,
// not just its name.
const Resource kLives("collapse_lives");

// Gives each test a fresh economy, one target storage and a time manager, all starting at kStart.
// Producers measure time from the moment they are built, so expected start times are offsets from
// kStart plus whatever the test has already advanced.
class ResourceProducerTest : public ::testing::Test
{
protected:
    // The clock is made virtual before anything else so that nothing built afterwards reads the
    // real time. The economy must be initialised before its instance is asked for the storage that
    // receives the lives.
    void SetUp() override
    {
        platform::clock::setVirtual(kStart);
        store = test::recordingDataManager();
        ASSERT_NE(store, nullptr);
        store->clear();
        store->log = &log;
        Economy::init();
        lives = std::make_shared<economy::SimpleResourceStorage>();
        lives->addType(kLives);
        // The cap of five is the limit the collection tests play against: a test that first adds
        // three lives leaves room for two.
        lives->setCapacity(ResourceAmount(kLives, 5));
        Economy::getInstance()->getResourceStorage()->addStorage(lives);
        manager = std::make_shared<garden::LocalTimeManager>();
    }

    void TearDown() override
    {
        // The log is a member of the fixture while the data manager is only pointed to, so the
        // pointer is cleared before the log goes away.
        store->log = nullptr;
        Economy::destroy();
        platform::clock::useSystem();
    }

    // One unit every duration, holding at most count.
    std::shared_ptr<ResourceProducer> makeProducer(uint64_t count, Duration duration)
    {
        // Rate and capacity both come from the one amount: five units in 150 minutes means two an
        // hour with at most five held. Adding the producer to the manager is what lets
        // manager->run() reach it; tests that call collect() themselves do not depend on that.
        Economy* economy = Economy::getInstance();
        auto producer = std::make_shared<ResourceProducer>(economy->getResourceStorage(),
                                                           economy->getTransactionDatabase(),
                                                           economy->getTransactionManager(),
                                                           ResourceAmount(kLives, count), duration);
        manager->add(producer);
        return producer;
    }

    // Counts transactions over the whole log of the test, including those that moved nothing.
    int transactionsLogged() const
    {
        int count = 0;
        for (const test::EconomyLogEntry& entry : log)
            count += entry.name == Economy::kEventKeyEconomyTransaction ? 1 : 0;
        return count;
    }

    // Not owned by the fixture; it is cleared and pointed at this test's log in SetUp.
    test::RecordingDataManager* store = nullptr;
    std::shared_ptr<economy::SimpleResourceStorage> lives;
    std::shared_ptr<garden::LocalTimeManager> manager;
    test::EconomyLog log;
};

} // namespace

TEST_F(ResourceProducerTest, makesOneLifeEveryThirtyMinutes)
{
    auto producer = makeProducer(1, 30 * kMinute);
    EXPECT_DOUBLE_EQ(producer->getProductionRate(), 2.0);
    EXPECT_EQ(producer->getCapacity(kLives), 1u);
    EXPECT_EQ(producer->getTotalTimeToFill(), 30 * kMinute);
    EXPECT_EQ(producer->getEndTime(), kStart + 30 * kMinute);

    platform::clock::advance(15 * kMinute);
    // Pending units are whole ones: a quarter of an hour at two an hour is half a unit and shows
    // as 0.
    EXPECT_EQ(producer->getPendingToCollect(), 0u);
    EXPECT_EQ(producer->getRemainingTimeToFill(), 15 * kMinute);
    EXPECT_FALSE(producer->isFull(kLives));

    platform::clock::advance(15 * kMinute);
    EXPECT_EQ(producer->getPendingToCollect(), 1u);
    EXPECT_EQ(producer->getRemainingTimeToFill(), 0);
    EXPECT_TRUE(producer->isFull(kLives));

    // Pending may pass the capacity; the storage face shows at most the capacity.
    platform::clock::advance(2 * kHour);
    // Two and a half hours at two an hour make 5, although only one can be held.
    EXPECT_EQ(producer->getPendingToCollect(), 5u);
    EXPECT_EQ(producer->getAmount(kLives), 1u);
}

TEST_F(ResourceProducerTest, collectingWithoutRoomKeepsTheProductionTimeAndStillPerformsATransaction)
{
    lives->add(ResourceAmount(kLives, 5));
    auto producer = makeProducer(1, 30 * kMinute);
    platform::clock::advance(40 * kMinute);
    test::EconomyEventRecorder recorder(log);

    producer->collect();
    EXPECT_EQ(lives->getAmount(kLives), 5u);
    // Nothing was handed over, so the 40 minutes stay credited. The start time moves to now all
    // the same, which means the elapsed time has been carried into the accumulated part rather
    // than lost.
    EXPECT_EQ(producer->getTimeSinceLastCollection(), 40 * kMinute);
    EXPECT_EQ(producer->getStartTime(), kStart + 40 * kMinute);
    ASSERT_EQ(transactionsLogged(), 1);
    // A flush entry can follow the transaction in the log, in which case the transaction is the
    // entry before the last.
    const data::Value& event = log.back().name == "flush(wait)" ? log[log.size() - 2].payload : log.back().payload;
    EXPECT_EQ(event.at("transaction_concept").asString(), "ResourceProducer collect of collapse_lives");
    EXPECT_EQ(event.at("transaction_type").asInt(), 4);
    EXPECT_EQ(event.at("resources_added").at(0u).at("amount").asInt(), 0);
    EXPECT_EQ(log.back().name, "flush(wait)");
}

TEST_F(ResourceProducerTest, collectingIntoPartialRoomLeavesTheRestProducing)
{
    // Five lives at two an hour; the target has room for three.
    lives->add(ResourceAmount(kLives, 2));
    auto producer = makeProducer(5, 150 * kMinute);
    EXPECT_DOUBLE_EQ(producer->getProductionRate(), 2.0);
    platform::clock::advance(3 * kHour);
    EXPECT_EQ(producer->getPendingToCollect(), 6u);

    producer->collect();
    EXPECT_EQ(lives->getAmount(kLives), 5u);
    // Three units at 30 minutes each use up 90 of the 180 minutes. The 90 minutes left are worth
    // three units, below the capacity of five, so the producer is no longer full.
    EXPECT_EQ(producer->getTimeSinceLastCollection(), 3 * kHour - 90 * kMinute);
    EXPECT_EQ(producer->getPendingToCollect(), 3u);
    EXPECT_FALSE(producer->isFull(kLives));

    // A full collection drops the production beyond the capacity.
    lives->set(ResourceAmount(kLives, 0));
    // The 90 minutes kept from before plus three hours make nine units. Five are collected, which
    // is a full load, and the time behind the other four is discarded.
    platform::clock::advance(3 * kHour);
    producer->collect();
    EXPECT_EQ(lives->getAmount(kLives), 5u);
    EXPECT_EQ(producer->getTimeSinceLastCollection(), 0);
}

TEST_F(ResourceProducerTest, autoCollectsWhenFullAndKeepsTheTimeSinceItBecameFull)
{
    lives->add(ResourceAmount(kLives, 3));
    auto producer = makeProducer(1, 30 * kMinute);
    producer->setAutoCollect(true);
    int collections = 0;
    // Owns the callback's lifetime: clearing this list later disconnects it while the producer
    // still holds it.
    utility::CallbackList owner;
    producer->setOnCollectCallback(owner.createReusable<void()>([&]() { ++collections; }));

    platform::clock::advance(20 * kMinute);
    manager->run();
    EXPECT_EQ(lives->getAmount(kLives), 3u);

    platform::clock::advance(20 * kMinute); // full since 10 minutes
    manager->run();
    EXPECT_EQ(lives->getAmount(kLives), 4u);
    EXPECT_EQ(collections, 1);
    // The new cycle starts when the producer became full, not when run() noticed it, so the ten
    // minutes in between still count.
    EXPECT_EQ(producer->getStartTime(), kStart + 30 * kMinute);
    EXPECT_EQ(producer->getTimeSinceLastCollection(), 10 * kMinute);

    // Hours later with room for one: one collection, then the target is full and it waits.
    platform::clock::advance(3 * kHour);
    manager->run();
    // The clock stands at 220 minutes and the cycle began at 30. One unit fills the target and
    // moves the start to 60, leaving 160 minutes of production waiting.
    EXPECT_EQ(lives->getAmount(kLives), 5u);
    EXPECT_EQ(collections, 2);
    EXPECT_TRUE(producer->isFull(kLives));
    manager->run();
    EXPECT_EQ(collections, 2);

    // While it waited it went on producing from the moment it became full: room for five catches up
    // five units at once. Its owner is gone by then, so the callback is not called.
    owner.clear();
    lives->set(ResourceAmount(kLives, 0));
    manager->run();
    EXPECT_EQ(lives->getAmount(kLives), 5u);
    EXPECT_EQ(collections, 2);
    // Five cycles of 30 minutes from minute 60 end at minute 210, ten minutes before the current
    // time.
    EXPECT_EQ(producer->getStartTime(), kStart + 210 * kMinute);
}

TEST_F(ResourceProducerTest, autoCollectIntoPartialRoomDoesNotCountTheTimeAfterFullTwice)
{
    lives->add(ResourceAmount(kLives, 3));
    auto producer = makeProducer(5, 150 * kMinute); // two an hour, five at most
    producer->setAutoCollect(true);
    platform::clock::advance(150 * kMinute + 30 * kMinute); // full since 30 minutes, six made
    manager->run();
    EXPECT_EQ(lives->getAmount(kLives), 5u);
    // Two collected used one hour of the three produced.
    EXPECT_EQ(producer->getTimeSinceLastCollection(), 2 * kHour);
    EXPECT_EQ(producer->getPendingToCollect(), 4u);
}

// With nothing to hold, the producer could count as full straight after each collection; run()
// must still return, with at most one transaction made.
TEST_F(ResourceProducerTest, aProducerThatCanHoldNothingDoesNotSpinWhenAutoCollecting)
{
    auto producer = makeProducer(0, 30 * kMinute);
    producer->setAutoCollect(true);
    platform::clock::advance(kHour);
    test::EconomyEventRecorder recorder(log);
    manager->run();
    EXPECT_LE(transactionsLogged(), 1);
    EXPECT_EQ(lives->getAmount(kLives), 0u);
}

TEST_F(ResourceProducerTest, aStoppedProducerStandsStillUntilReset)
{
    auto producer = makeProducer(5, 150 * kMinute);
    platform::clock::advance(kHour);
    producer->stop();
    EXPECT_TRUE(producer->isStopped());
    EXPECT_EQ(producer->getPendingToCollect(), 2u);
    platform::clock::advance(10 * kHour);
    EXPECT_EQ(producer->getPendingToCollect(), 2u);
    // The ten hours after stop() add nothing; only the hour before it is kept.
    EXPECT_EQ(producer->getTimeSinceLastCollection(), kHour);

    producer->reset();
    EXPECT_FALSE(producer->isStopped());
    EXPECT_EQ(producer->getPendingToCollect(), 0u);
    // Reset drops the accumulated hour and starts again from the current time, eleven hours after
    // kStart.
    EXPECT_EQ(producer->getStartTime(), kStart + 11 * kHour);
    platform::clock::advance(30 * kMinute);
    EXPECT_EQ(producer->getPendingToCollect(), 1u);

    producer->skipToFull();
    // Skipping adds a whole fill time to what has already passed: 30 plus 150 minutes at two an
    // hour give six units, one above the capacity.
    EXPECT_EQ(producer->getPendingToCollect(), 6u);
    EXPECT_TRUE(producer->isFull(kLives));
}

// Runs the same save and restore in zones on both sides of UTC, since the start time is saved as
// text and must read back as the same instant. The clock is not set back between zones, so each
// round starts later than the last.
TEST_F(ResourceProducerTest, savedStateRoundTripsInWholeSeconds)
{
    const char* previousZone = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string previous = previousZone ? previousZone : "";
    const char* zones[] = {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0"};
    for (const char* zone : zones)
    {
        setenv("TZ", zone, 1);
        // Makes the C library pick up the changed TZ before times are converted.
        tzset();
        auto producer = makeProducer(5, 150 * kMinute);
        producer->setAutoCollect(true);
        platform::clock::advance(kHour + 2 * kMinute + 3 * kSecond + 700000);
        producer->stop();

        const data::Value state = producer->getState();
        // The extra 700000 microseconds are cut off, not rounded up, so the restored time is
        // compared with whole seconds.
        EXPECT_EQ(state.at("accumulatedTime").asString(), "1:02:03");
        EXPECT_TRUE(state.at("autoCollect").asBool());
        EXPECT_TRUE(state.at("isStopped").asBool());
        EXPECT_EQ(state.at("startTime").asString(), garden::TimeSerializer::toString(producer->getStartTime()));

        auto restored = makeProducer(5, 150 * kMinute);
        restored->setState(state);
        EXPECT_EQ(restored->getTimeSinceLastCollection(), kHour + 2 * kMinute + 3 * kSecond) << zone;
        EXPECT_TRUE(restored->isAutoCollectActive());
        EXPECT_TRUE(restored->isStopped());
        EXPECT_EQ(restored->getStartTime(), producer->getStartTime() / kSecond * kSecond) << zone;
        EXPECT_EQ(restored->getState(), state) << zone;
    }
    // An unset variable is removed again rather than set to an empty string, so later tests see
    // the environment as it was.
    if (previousZone)
        setenv("TZ", previous.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(ResourceProducerTest, aSavedStartInTheFutureOrAGarbledStateStartsNow)
{
    auto producer = makeProducer(1, 30 * kMinute);
    data::Value state(data::Value::kMap);
    state["accumulatedTime"] = "05:00";
    state["startTime"] = garden::TimeSerializer::toString(kStart + 5 * kHour);
    producer->setState(state);
    // The saved start lies five hours ahead of the clock and is replaced by the current time;
    // otherwise the elapsed time would be negative.
    EXPECT_EQ(producer->getStartTime(), kStart);
    // Two fields are read as minutes and seconds, so "05:00" is five minutes, and it survives even
    // though the start was replaced.
    EXPECT_EQ(producer->getTimeSinceLastCollection(), 5 * kMinute);

    state["accumulatedTime"] = "garbage";
    state["startTime"] = "";
    producer->setState(state);
    // Unreadable text resets the five minutes restored above to zero instead of leaving them in
    // place.
    EXPECT_EQ(producer->getTimeSinceLastCollection(), 0);
    EXPECT_FALSE(producer->isAutoCollectActive());
    producer->setState(data::Value(3));
    EXPECT_EQ(producer->getTimeSinceLastCollection(), 0);
}

TEST_F(ResourceProducerTest, aDurationUnderOneSecondCountsAsOneSecond)
{
    const Duration durations[] = {0, 1, 999999, -5 * kSecond};
    for (Duration duration : durations)
    {
        // Two units in the minimum of one second make 2 * 3600 = 7200 an hour, for zero and
        // negative durations too.
        EXPECT_DOUBLE_EQ(ResourceProducer::getHourlyProduction(ResourceAmount(kLives, 2), duration), 7200.0)
            << duration;
        auto producer = makeProducer(2, duration);
        EXPECT_EQ(producer->getTotalTimeToFill(), kSecond);
    }
    // The fraction of a second is dropped: 90.9 seconds count as 90, and 3600 / 90 is exactly 40.
    EXPECT_DOUBLE_EQ(ResourceProducer::getHourlyProduction(ResourceAmount(kLives, 1), 90 * kSecond + 900000), 40.0);
}

TEST_F(ResourceProducerTest, aRateOfZeroNeverFillsAndNeverOverflows)
{
    Economy* economy = Economy::getInstance();
    // Uses the constructor that takes an hourly rate and a capacity directly, since a rate of zero
    // with a capacity of three cannot come from an amount and a duration.
    auto producer = std::make_shared<ResourceProducer>(economy->getResourceStorage(),
                                                       economy->getTransactionDatabase(),
                                                       economy->getTransactionManager(), kLives, 0.0, 3);
    manager->add(producer);
    platform::clock::advance(1000 * kHour);
    EXPECT_EQ(producer->getPendingToCollect(), 0u);
    EXPECT_GT(producer->getTotalTimeToFill(), 0);
    // Adding the fill time to the start must not wrap round to a time before it, however large the
    // fill time is.
    EXPECT_GT(producer->getEndTime(), kStart);
    EXPECT_GT(producer->getRemainingTimeToFill(), 0);
}

TEST_F(ResourceProducerTest, itsStorageFaceShowsOnlyTheProducedResourceAndRefusesChanges)
{
    const Resource other("goldenGlazons");
    auto producer = makeProducer(3, 90 * kMinute);
    platform::clock::advance(kHour);
    EXPECT_TRUE(producer->hasType(Resource("collapse_lives")));
    EXPECT_FALSE(producer->hasType(other));
    // Compares addresses: the lookup by name returns the same resource object the producer was
    // built with, not an equal copy.
    EXPECT_EQ(producer->getResource("collapse_lives"), &kLives);
    EXPECT_EQ(producer->getResource("goldenGlazons"), nullptr);
    EXPECT_TRUE(producer->hasLimitedCapacity(other));
    EXPECT_EQ(producer->getAmount(kLives), 2u);
    EXPECT_EQ(producer->getAmount(other), 0u);
    EXPECT_EQ(producer->getCapacityToValue(), data::Value(3));
    EXPECT_EQ(&producer->getProducedResource(), &kLives);

    // Outside the throwing scope a refused change returns normally and leaves the amount at two,
    // the units made in one hour.
    producer->add(ResourceAmount(kLives, 1));
    producer->substract(ResourceAmount(kLives, 1));
    EXPECT_EQ(producer->getAmount(kLives), 2u);
    EXPECT_EQ(producer->getResourcesToValue().getType(), data::Value::kNull);

    // Declared only after the calls above, because from here on the same refusals throw.
    test::AssertThrowingScope throwing;
    EXPECT_THROW(producer->add(ResourceAmount(kLives, 1)), utility::AssertException);
    EXPECT_THROW(producer->set(ResourceAmount(kLives, 1)), utility::AssertException);
    EXPECT_THROW(producer->getResourcesToValue(), utility::AssertException);
}
