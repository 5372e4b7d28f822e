// One clock and the timed objects it runs once per frame.
#pragma once

#include "garden/KVTimePoint.h"

#include <memory>
#include <set>

namespace korvane::garden {

class Timed;

// Must be owned by a shared pointer: timeds keep a weak reference to their manager.
class TimeManager : public std::enable_shared_from_this<TimeManager>
{
public:
    virtual ~TimeManager() = default;

    // Runs every timed once, in the set's order; removals requested meanwhile take effect at the end.
    virtual void run();
    virtual TimePoint getTime() = 0;

    // Starts the timed at the given time, unless it is already in the set.
    void add(const std::shared_ptr<Timed>& timed, TimePoint timePoint);
    void add(const std::shared_ptr<Timed>& timed);
    // The timed leaves at the end of the current or the next run.
    void remove(const std::shared_ptr<Timed>& timed);
    bool isRunning(const std::shared_ptr<Timed>& timed) const;

private:
    std::set<std::shared_ptr<Timed>> m_timeds;
    std::set<std::shared_ptr<Timed>> m_pendingRemovals;
};

} // namespace korvane::garden
