/*
 * Derives production from time instead of counting units: the accumulated time plus the time since
 * the start time, multiplied by the hourly rate, gives the pending count. Collecting limits that
 * count by the target's space and the capacity, passes it on as a transaction, keeps the unused
 * time as accumulated time and restarts the clock, so that no time counts twice. While
 * auto-collect is on, run repeats this for as long as the producer is full and the target has
 * room. Target, database and manager are held weakly, so the producer does not keep them alive.
 */
#include "garden/KVResourceProducer.h"

#include "garden/KVDigitalTimeFormatter.h"
#include "garden/KVTimeManager.h"
#include "garden/KVTimeSerializer.h"
#include "utility/KVAssertHandler.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvane::garden {

const std::string ResourceProducer::kStateKeyAccumulatedTime = "accumulatedTime";
const std::string ResourceProducer::kStateKeyAutoCollect = "autoCollect";
const std::string ResourceProducer::kStateKeyIsStopped = "isStopped";
const std::string ResourceProducer::kStateKeyStartTime = "startTime";

namespace {

constexpr double kMicrosPerHourDouble = 3.6e9;

// Rates of 0 or read from data files make infinite or huge figures: every conversion saturates.
uint64_t clampToCount(double value)
{
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(value > 0.0))
        return 0;
    // As a double this literal is 2^64, the first value a uint64_t cannot hold; casting it would
    // be undefined behaviour.
    if (value >= 18446744073709551615.0)
        return std::numeric_limits<uint64_t>::max();
    return static_cast<uint64_t>(value);
}

Duration clampToDuration(double value)
{
    // NaN comes from 0 / 0, for instance a count of 0 at a rate of 0.
    if (std::isnan(value))
        return 0;
    if (value >= 9223372036854775807.0)
        return std::numeric_limits<Duration>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<Duration>::min();
    return static_cast<Duration>(value);
}

int64_t saturatingAdd(int64_t a, int64_t b)
{
    int64_t result = 0;
    // An addition overflows only when both operands have the same sign, so the sign of b tells
    // which limit was passed.
    if (__builtin_add_overflow(a, b, &result))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return result;
}

int64_t saturatingSubtract(int64_t a, int64_t b)
{
    int64_t result = 0;
    // Subtracting a negative b can only overflow upwards, a positive one only downwards.
    if (__builtin_sub_overflow(a, b, &result))
        return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return result;
}

const economy::Resource& nullResource()
{
    static const economy::Resource resource{std::string()};
    return resource;
}

} // namespace

ResourceProducer::ResourceProducer(const std::shared_ptr<economy::ResourceStorageFacade>& target,
                                   const std::shared_ptr<economy::TransactionDatabase>& database,
                                   const std::shared_ptr<economy::TransactionManager>& manager,
                                   const economy::ResourceAmount& amount, Duration duration)
    : ResourceProducer(target, database, manager, amount.getResource(), getHourlyProduction(amount, duration),
                       amount.getAmount())
{
    m_resource = amount.getResourcePointer();
}

ResourceProducer::ResourceProducer(const std::shared_ptr<economy::ResourceStorageFacade>& target,
                                   const std::shared_ptr<economy::TransactionDatabase>& database,
                                   const std::shared_ptr<economy::TransactionManager>& manager,
                                   const economy::Resource& resource, double productionRate, uint64_t capacity)
    : m_target(target),
      m_database(database),
      m_manager(manager),
      m_resource(&resource),
      m_productionRate(productionRate),
      m_capacity(capacity)
{
}

double ResourceProducer::getHourlyProduction(const economy::ResourceAmount& amount, Duration duration)
{
    // One unit every 1800 seconds gives 1 / (1800 / 3600) = 2 units per hour.
    const Duration seconds = std::max<Duration>(duration / kMicrosPerSecond, 1);
    return static_cast<double>(amount.getAmount()) / (static_cast<double>(seconds) / 3600.0);
}

TimePoint ResourceProducer::managerTime() const
{
    std::shared_ptr<TimeManager> manager = getTimeManager();
    // Without a manager the start time stands in for now, so restarting the clock with this value
    // leaves it where it was.
    return manager ? manager->getTime() : getStartTime();
}

Duration ResourceProducer::getTimeSinceLastCollection() const
{
    // stop() has already added the elapsed time to the accumulated time; adding it again would
    // count it twice.
    if (m_stopped)
        return m_accumulatedTime;
    return saturatingAdd(m_accumulatedTime, getElapsedTime());
}

uint64_t ResourceProducer::getPendingToCollect() const
{
    // Rounds down to whole units: at 2 per hour, 45 minutes make 1.5, so 1 is pending.
    return clampToCount(m_productionRate / kMicrosPerHourDouble * static_cast<double>(getTimeSinceLastCollection()));
}

Duration ResourceProducer::getTotalTimeToFill() const
{
    // A capacity of 5 at 2 per hour takes 2.5 hours. A rate of 0 with a capacity above 0 divides
    // to infinity, which becomes the longest duration.
    return clampToDuration(static_cast<double>(m_capacity) * kMicrosPerHourDouble / m_productionRate);
}

Duration ResourceProducer::getRemainingTimeToFill() const
{
    // Time keeps counting after the producer is full, so the difference can be negative and is
    // floored at 0.
    return std::max<Duration>(saturatingSubtract(getTotalTimeToFill(), getTimeSinceLastCollection()), 0);
}

TimePoint ResourceProducer::getEndTime() const
{
    // Accumulated time was earned before the current start time, so it brings the end forward.
    return saturatingSubtract(saturatingAdd(getStartTime(), getTotalTimeToFill()), m_accumulatedTime);
}

void ResourceProducer::skipToFull()
{
    // Time elapsed since the start time still adds to this, so the pending count can go beyond the
    // capacity.
    m_accumulatedTime = getTotalTimeToFill();
}

void ResourceProducer::accumulateUncollectableTime(uint64_t count)
{
    // With 45 minutes gone at 2 per hour, collecting 1 unit uses 30 minutes and keeps 15. The
    // result already contains the elapsed time, so the caller has to restart the clock afterwards,
    // as collectPending does.
    const Duration used = clampToDuration(static_cast<double>(count) * kMicrosPerHourDouble / m_productionRate);
    m_accumulatedTime = saturatingSubtract(getTimeSinceLastCollection(), used);
}

void ResourceProducer::stop()
{
    // Has to be read before the flag is set, since a stopped producer no longer reports its
    // elapsed time. A second stop changes nothing.
    m_accumulatedTime = getTimeSinceLastCollection();
    m_stopped = true;
}

void ResourceProducer::reset()
{
    m_stopped = false;
    m_accumulatedTime = 0;
    if (getTimeManager())
        setStartTime(managerTime());
}

std::shared_ptr<economy::Transaction> ResourceProducer::makeTransaction(uint64_t amount) const
{
    std::shared_ptr<economy::TransactionDatabase> database = m_database.lock();
    if (!database)
        return nullptr;
    return database->makeTransaction("ResourceProducer collect of " + getProducedResource().getId(), {},
                                     {economy::ResourceAmount(m_resource, amount)},
                                     economy::TransactionType::Collection);
}

uint64_t ResourceProducer::collectPending()
{
    std::shared_ptr<economy::ResourceStorageFacade> target = m_target.lock();
    const economy::Resource& resource = getProducedResource();
    // A target that no longer exists counts as having no space, so nothing is taken and the
    // production stays accumulated.
    const uint64_t space = target ? target->getSpace(resource) : 0;
    uint64_t amount = std::min(space, getPendingToCollect());
    if (amount >= m_capacity)
    {
        // Production beyond the capacity is lost.
        amount = m_capacity;
        m_accumulatedTime = 0;
    }
    else
    {
        accumulateUncollectableTime(amount);
    }

    // A collection of nothing is performed too: listeners and the save see every collection.
    if (std::shared_ptr<economy::TransactionManager> manager = m_manager.lock())
        manager->perform(makeTransaction(amount));
    // The elapsed time is now either dropped or part of the accumulated time, so the clock
    // restarts. The callback comes after this and sees the finished state.
    setStartTime(managerTime());
    m_onCollect();
    return amount;
}

void ResourceProducer::collect()
{
    collectPending();
}

void ResourceProducer::run()
{
    if (!m_autoCollect)
        return;
    // One pass collects one capacity, so a long absence is caught up here. With a capacity of 1 at
    // 2 per hour and 75 minutes gone, two passes collect 2 units and move the start time forward
    // by 30 minutes each, leaving 15 minutes for the next unit.
    while (isFull(getProducedResource()))
    {
        std::shared_ptr<economy::ResourceStorageFacade> target = m_target.lock();
        if (!target || target->isFull(getProducedResource()))
            return;
        // Read before collecting, because collectPending changes both the start time and the
        // accumulated time it is computed from.
        const TimePoint endTime = getEndTime();
        const uint64_t collected = collectPending();
        // After a whole collection the time since the producer became full belongs to the next unit.
        // After a partial one the accumulated time already holds all production not collected, so the
        // clock restarts now.
        if (m_accumulatedTime == 0 && collected == m_capacity)
            setStartTime(endTime);
        // Nothing moved (a capacity of 0, a target that took nothing): another pass would do the same.
        if (collected == 0)
            return;
    }
}

const economy::Resource& ResourceProducer::getProducedResource() const
{
    KV_ASSERT(m_resource != nullptr, "Cannot dereference nullptr");
    return m_resource ? *m_resource : nullResource();
}

data::Value ResourceProducer::getState() const
{
    DigitalTimeFormatter formatter;
    data::Value state(data::Value::kMap);
    // Saved in whole seconds, so a fraction of a second is lost. Time elapsed since the start time
    // is not included; it follows again from the saved start time.
    state[kStateKeyAccumulatedTime] = formatter.toString(m_accumulatedTime);
    state[kStateKeyAutoCollect] = m_autoCollect;
    state[kStateKeyIsStopped] = m_stopped;
    state[kStateKeyStartTime] = TimeSerializer::toString(getStartTime());
    return state;
}

void ResourceProducer::setState(const data::Value& state)
{
    DigitalTimeFormatter formatter;
    m_accumulatedTime = formatter.toDuration(state.at(kStateKeyAccumulatedTime).asString());
    m_autoCollect = state.at(kStateKeyAutoCollect).asBool();
    m_stopped = state.at(kStateKeyIsStopped).asBool();
    setStartTime(TimeSerializer::toTimePoint(state.at(kStateKeyStartTime).asString()));
    fixStartTime();
}

bool ResourceProducer::hasType(const economy::Resource& resource) const
{
    return m_resource && *m_resource == resource;
}

bool ResourceProducer::hasLimitedCapacity(const economy::Resource&) const
{
    return true;
}

data::Value ResourceProducer::getCapacityToValue() const
{
    return data::Value(economy::capacityToValueInt(m_capacity));
}

data::Value ResourceProducer::getResourcesToValue() const
{
    KV_ASSERT(false, "Not allowed.");
    return data::Value();
}

const economy::Resource* ResourceProducer::getResource(const std::string& id) const
{
    return m_resource && m_resource->getId() == id ? m_resource : nullptr;
}

economy::ResourceAmount ResourceProducer::getResourceAmount(const economy::Resource& resource) const
{
    if (!hasType(resource))
        return economy::ResourceAmount(resource, 0);
    // The pending count may exceed the capacity, but the storage never reports more than it can
    // hold.
    return economy::ResourceAmount(m_resource, std::min(getPendingToCollect(), m_capacity));
}

void ResourceProducer::internalSet(const economy::ResourceAmount&)
{
    KV_ASSERT(false, "Not allowed.");
}

void ResourceProducer::internalAdd(const economy::ResourceAmount&)
{
    KV_ASSERT(false, "Not allowed.");
}

void ResourceProducer::internalSubstract(const economy::ResourceAmount&)
{
    KV_ASSERT(false, "Not allowed.");
}

uint64_t ResourceProducer::internalGetCapacity(const economy::Resource&) const
{
    return m_capacity;
}

} // namespace korvane::garden
