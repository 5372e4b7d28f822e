// The device's clock.
#pragma once

#include "garden/KVTimeManager.h"

namespace korvane::garden {

class LocalTimeManager : public TimeManager
{
public:
    TimePoint getTime() override;
};

} // namespace korvane::garden
