/*
 * Gives the device clock's time in microseconds, with no offset.
 */
#include "garden/KVLocalTimeManager.h"

#include "platform/system/Clock.h"

namespace korvane::garden {

TimePoint LocalTimeManager::getTime()
{
    return platform::clock::nowMicros();
}

} // namespace korvane::garden
