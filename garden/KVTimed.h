// Something that a time manager runs every frame, measured from the moment it was started.
#pragma once

#include "garden/KVTimePoint.h"

#include <memory>

namespace korvane::garden {

class TimeManager;

class Timed
{
public:
    virtual ~Timed() = default;

    virtual void start(const std::shared_ptr<TimeManager>& manager, TimePoint timePoint);
    virtual void run() = 0;

    // A timed never starts in the future of its manager's clock.
    void fixStartTime();

    bool hasStarted() const { return m_hasStarted; }
    TimePoint getStartTime() const { return m_startTime; }
    // 0 before the start; negative when the clock was moved back since.
    Duration getElapsedTime() const;

protected:
    std::shared_ptr<TimeManager> getTimeManager() const { return m_manager.lock(); }
    void setStartTime(TimePoint timePoint) { m_startTime = timePoint; }

private:
    std::weak_ptr<TimeManager> m_manager;
    TimePoint m_startTime = 0;
    bool m_hasStarted = false;
};

} // namespace korvane::garden
