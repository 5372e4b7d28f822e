/*
 * Turns a duration into a short text by walking a unit table from days down to seconds and joining
 * the first non-zero unit with the one right after it.
 */
#include "garden/KVNaturalTimeFormatter.h"

#include "utility/KVAssertHandler.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace korvane::garden {

namespace {

std::string formatted(const char* format, int64_t number)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, static_cast<int>(std::min<int64_t>(number, INT_MAX)));
    return buffer;
}

} // namespace

NaturalTimeFormatter::NaturalTimeFormatter()
    : m_units{{86400, "%dd"}, {3600, "%dh"}, {60, "%dm"}, {1, "%ds"}}
{
}

std::string NaturalTimeFormatter::toString(Duration duration)
{
    int64_t seconds = duration / kMicrosPerSecond;
    if (seconds == 0)
        return formatted(m_units.back().format, 0);

    // The table has to stay in descending order and end with 1 second. 90061 seconds give "1d 1h";
    // 3605 give "1h", because the next unit, minutes, is 0 and the 5 seconds are dropped.
    for (size_t i = 0; i < m_units.size(); ++i)
    {
        const int64_t count = seconds / m_units[i].seconds;
        const int64_t rest = seconds - count * m_units[i].seconds;
        if (count > 0)
        {
            std::string text = formatted(m_units[i].format, count);
            if (i + 1 < m_units.size())
            {
                const int64_t next = rest / m_units[i + 1].seconds;
                if (next > 0)
                    text += " " + formatted(m_units[i + 1].format, next);
            }
            return text;
        }
        seconds = rest;
    }
    // Reached only by negative durations of a second or more, where no count is above 0.
    return std::string();
}

Duration NaturalTimeFormatter::toDuration(const std::string&)
{
    KV_ASSERT(false, "Not implemented");
    return 0;
}

} // namespace korvane::garden
