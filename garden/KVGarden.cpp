/*
 * Creates, hands out and destroys the single instance that owns both clocks. init passes the
 * caller's scheduler a function that runs them each frame, and destroy calls the stored unschedule
 * function before deleting.
 */
#include "garden/KVGarden.h"

#include "utility/KVAssertHandler.h"

namespace korvane::garden {

Garden* Garden::s_instance = nullptr;

Garden::Garden(UnscheduleFunction unschedule)
    : m_localTimeManager(std::make_shared<LocalTimeManager>()),
      m_serverTimeManager(std::make_shared<ServerTimeManager>()),
      m_unschedule(std::move(unschedule))
{
}

void Garden::init(const ScheduleFunction& schedule, UnscheduleFunction unschedule)
{
    KV_ASSERT(s_instance == nullptr, "init() has already been called");
    if (s_instance)
        return;
    s_instance = new Garden(std::move(unschedule));
    if (schedule)
        schedule([](float dt) {
            // The scheduled function looks the instance up on every call instead of capturing it,
            // so a frame arriving after destroy does nothing.
            if (s_instance)
                s_instance->run(dt);
        });
}

Garden* Garden::getInstance()
{
    KV_ASSERT(s_instance != nullptr, "init() has to be called before using getInstance()");
    return s_instance;
}

void Garden::destroy()
{
    KV_ASSERT(s_instance != nullptr, "Cannot destroy if not initalized");
    if (!s_instance)
        return;
    Garden* garden = s_instance;
    // Cleared first, so isInitialized is already false while the unschedule function runs.
    s_instance = nullptr;
    if (garden->m_unschedule)
        garden->m_unschedule();
    delete garden;
}

void Garden::run(float)
{
    m_localTimeManager->run();
    m_serverTimeManager->run();
}

} // namespace korvane::garden
