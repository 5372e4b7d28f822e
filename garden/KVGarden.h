// The timer singleton: the device clock and the server clock, both run once per frame.
#pragma once

#include "garden/KVLocalTimeManager.h"
#include "garden/KVServerTimeManager.h"

#include <functional>
#include <memory>

namespace korvane::garden {

class Garden
{
public:
    // Given the per-frame function (taking the frame's delta time), arranges for it to run every frame.
    using ScheduleFunction = std::function<void(std::function<void(float)>)>;
    using UnscheduleFunction = std::function<void()>;

    static void init(const ScheduleFunction& schedule, UnscheduleFunction unschedule);
    static Garden* getInstance();
    static void destroy();
    // Whether init was called (and destroy not since), without the check of getInstance.
    static bool isInitialized() { return s_instance != nullptr; }

    // The delta time is not used: both clocks read their own time.
    void run(float dt);

    std::shared_ptr<LocalTimeManager> getLocalTimeManager() const { return m_localTimeManager; }
    std::shared_ptr<ServerTimeManager> getServerTimeManager() const { return m_serverTimeManager; }

private:
    explicit Garden(UnscheduleFunction unschedule);

    static Garden* s_instance;

    std::shared_ptr<LocalTimeManager> m_localTimeManager;
    std::shared_ptr<ServerTimeManager> m_serverTimeManager;
    UnscheduleFunction m_unschedule;
};

} // namespace korvane::garden
