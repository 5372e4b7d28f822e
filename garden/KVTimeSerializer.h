// The one text form of a time point shared with the game server and saved states: "%T %Y/%m/%d" in UTC.
#pragma once

#include "garden/KVTimePoint.h"

#include <cstdint>
#include <ctime>
#include <string>

namespace korvane::garden {

class TimeSerializer
{
public:
    // Whole seconds only: the fraction of the second is dropped.
    static std::string toString(TimePoint timePoint);
    // Fields that cannot be read stay 0; the seconds since the epoch are taken as an unsigned 32-bit
    // count, as the server's clock and the saved states have always been read.
    static TimePoint toTimePoint(const std::string& text);

    // Reads the calendar time as UTC whatever the device's time zone (out-of-range fields carry over
    // as with the C library's normalisation).
    static int64_t utcSecondsFromCalendar(const std::tm& calendar);
};

} // namespace korvane::garden
