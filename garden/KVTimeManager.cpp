#include "garden/KVTimeManager.h"

#include "garden/KVTimed.h"

namespace korvane::garden {

void TimeManager::run()
{
    // Keeps the manager alive should a timed drop the last other reference to it while running.
    std::shared_ptr<TimeManager> self = shared_from_this();
    // Nothing is erased from the set during the walk, so the iterator stays valid; timeds added by a
    // run are inserted in place and reached in this pass when they sort after the current one.
    for (auto it = m_timeds.begin(); it != m_timeds.end(); ++it)
    {
        std::shared_ptr<Timed> timed = *it;
        timed->run();
    }
    for (const std::shared_ptr<Timed>& timed : m_pendingRemovals)
        m_timeds.erase(timed);
    m_pendingRemovals.clear();
}

void TimeManager::add(const std::shared_ptr<Timed>& timed, TimePoint timePoint)
{
    if (!timed)
        return;
    if (m_timeds.insert(timed).second)
        timed->start(shared_from_this(), timePoint);
}

void TimeManager::add(const std::shared_ptr<Timed>& timed)
{
    add(timed, getTime());
}

void TimeManager::remove(const std::shared_ptr<Timed>& timed)
{
    if (timed)
        m_pendingRemovals.insert(timed);
}

bool TimeManager::isRunning(const std::shared_ptr<Timed>& timed) const
{
    return m_timeds.count(timed) != 0 && m_pendingRemovals.count(timed) == 0;
}

} // namespace korvane::garden
