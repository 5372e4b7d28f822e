// The game server's clock: the device clock shifted by the difference seen at the last sign-in.
#pragma once

#include "garden/KVTimeManager.h"

#include <string>

namespace korvane::garden {

class ServerTimeManager : public TimeManager
{
public:
    TimePoint getTime() override;

    // The server's time string, as it comes with the sign-in answer.
    void setServerTime(const std::string& timeString);
    Duration getOffset() const { return m_offset; }

private:
    Duration m_offset = 0;
};

} // namespace korvane::garden
