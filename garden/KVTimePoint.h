// The two time quantities of the timers: points on the UTC time line and spans between them.
#pragma once

#include <cstdint>

namespace korvane::garden {

// Microseconds since 1970-01-01 00:00:00 UTC.
using TimePoint = int64_t;
// Microseconds; may be negative when a clock was moved back.
using Duration = int64_t;

constexpr Duration kMicrosPerSecond = 1000000;
constexpr Duration kMicrosPerMinute = 60 * kMicrosPerSecond;
constexpr Duration kMicrosPerHour = 60 * kMicrosPerMinute;

} // namespace korvane::garden
