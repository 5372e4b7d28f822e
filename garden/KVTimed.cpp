#include "garden/KVTimed.h"

#include "garden/KVTimeManager.h"
#include "utility/KVAssertHandler.h"

namespace korvane::garden {

void Timed::start(const std::shared_ptr<TimeManager>& manager, TimePoint timePoint)
{
    m_manager = manager;
    m_startTime = timePoint;
    m_hasStarted = true;
    fixStartTime();
}

void Timed::fixStartTime()
{
    std::shared_ptr<TimeManager> manager = m_manager.lock();
    if (!manager)
        return;
    const TimePoint now = manager->getTime();
    if (now < m_startTime)
        m_startTime = now;
}

Duration Timed::getElapsedTime() const
{
    if (!m_hasStarted)
        return 0;
    std::shared_ptr<TimeManager> manager = m_manager.lock();
    if (!manager)
        return 0;
    const TimePoint now = manager->getTime();
    // A start in the same microsecond as the reading is normal (a collection restarts the clock
    // and is read at once); only a start ahead of the clock is a fault.
    KV_ASSERT(m_startTime <= now, "invalid start time");
    return now - m_startTime;
}

} // namespace korvane::garden
