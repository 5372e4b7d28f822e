/*
 * Compares the manager's clock with the end time at the start and on every run, and completes once
 * when it is reached.
 */
#include "garden/KVTimeCompletable.h"

#include "garden/KVTimeManager.h"

namespace korvane::garden {

TimeCompletable::TimeCompletable(TimePoint endTime)
    : m_endTime(endTime)
{
}

void TimeCompletable::start(const std::shared_ptr<TimeManager>& manager, TimePoint timePoint)
{
    // The base goes first, as the check needs the manager; an end time already past completes
    // right here.
    Timed::start(manager, timePoint);
    checkIfComplete();
}

void TimeCompletable::run()
{
    checkIfComplete();
}

void TimeCompletable::checkIfComplete()
{
    if (m_complete)
        return;
    std::shared_ptr<TimeManager> manager = getTimeManager();
    if (!manager || manager->getTime() < m_endTime)
        return;
    complete();
}

void TimeCompletable::complete()
{
    if (m_complete)
        return;
    // Set before the callback, so a nested call to complete() returns at once.
    m_complete = true;
    // The callback may drop the last outside reference to this timer.
    std::shared_ptr<TimeCompletable> self = weak_from_this().lock();
    onComplete();
    std::shared_ptr<TimeManager> manager = getTimeManager();
    if (!manager)
        return;
    if (self)
        manager->remove(self);
    const TimePoint now = manager->getTime();
    // After an early completion, getDuration gives the time that really passed.
    if (now < m_endTime)
        m_endTime = now;
}

void TimeCompletable::onComplete()
{
    if (m_callback)
        m_callback();
}

} // namespace korvane::garden
