/*
 * Keeps the server's time as an offset to the device clock, so it advances between updates; until
 * setServerTime is called the offset is 0 and both clocks agree.
 */
#include "garden/KVServerTimeManager.h"

#include "garden/KVTimeSerializer.h"
#include "platform/system/Clock.h"

namespace korvane::garden {

TimePoint ServerTimeManager::getTime()
{
    return platform::clock::nowMicros() + m_offset;
}

void ServerTimeManager::setServerTime(const std::string& timeString)
{
    m_offset = TimeSerializer::toTimePoint(timeString) - platform::clock::nowMicros();
}

} // namespace korvane::garden
