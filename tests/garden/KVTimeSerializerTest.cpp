#include "garden/KVTimeSerializer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

using namespace korvane;
using garden::TimePoint;
using garden::TimeSerializer;

namespace {

// Sets the process's time zone for one scope, so conversions are tried as on devices around the world.
class TimeZoneScope
{
public:
    explicit TimeZoneScope(const char* zone)
    {
        const char* previous = std::getenv("TZ");
        m_hadPrevious = previous != nullptr;
        if (previous)
            m_previous = previous;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZoneScope()
    {
        if (m_hadPrevious)
            setenv("TZ", m_previous.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_hadPrevious = false;
    std::string m_previous;
};

// POSIX rules work without the zone database; several observe daylight saving on either hemisphere.
const char* const kZones[] = {
    "UTC0",
    "CET-1CEST,M3.5.0,M10.5.0/3",
    "EST5EDT,M3.2.0,M11.1.0",
    "AEST-10AEDT,M10.1.0,M4.1.0/3",
    "NZST-12NZDT,M9.5.0,M4.1.0/3",
    "IST-5:30",
    "PST8PDT,M3.2.0,M11.1.0",
};

struct TimeStringCase
{
    TimePoint seconds;
    const char* text;
};

const TimeStringCase kCases[] = {
    {0, "00:00:00 1970/01/01"},
    {1719835200, "12:00:00 2024/07/01"}, // northern summer
    {1736942400, "12:00:00 2025/01/15"}, // northern winter
    {1711846800, "01:00:00 2024/03/31"}, // the hour European clocks jump forward
    {1730595600, "01:00:00 2024/11/03"}, // inside the hour repeated in North America
    {1798761599, "23:59:59 2026/12/31"},
    {951782400, "00:00:00 2000/02/29"},
    {4102444800, "00:00:00 2100/01/01"}, // beyond 2038, still within the unsigned 32-bit range
};

} // namespace

TEST(TimeSerializerTest, timeStringsRoundTripInEveryTimeZone)
{
    for (const char* zone : kZones)
    {
        TimeZoneScope scope(zone);
        for (const TimeStringCase& c : kCases)
        {
            const TimePoint point = c.seconds * 1000000;
            EXPECT_EQ(TimeSerializer::toString(point), c.text) << zone;
            EXPECT_EQ(TimeSerializer::toTimePoint(c.text), point) << zone << " " << c.text;
            EXPECT_EQ(TimeSerializer::toTimePoint(TimeSerializer::toString(point + 999999)), point) << zone;
        }
    }
}

TEST(TimeSerializerTest, dropsTheFractionOfTheSecond)
{
    EXPECT_EQ(TimeSerializer::toString(1500000), "00:00:01 1970/01/01");
    EXPECT_EQ(TimeSerializer::toString(-1), "23:59:59 1969/12/31");
}

TEST(TimeSerializerTest, calendarFieldsOutOfRangeCarryOverAsInTheCLibrary)
{
    std::tm calendar{};
    calendar.tm_year = 2024 - 1900;
    calendar.tm_mon = 12; // January of the next year
    calendar.tm_mday = 32; // 1 February
    calendar.tm_hour = 25;
    EXPECT_EQ(TimeSerializer::utcSecondsFromCalendar(calendar), 1738458000);
    EXPECT_EQ(TimeSerializer::toString(TimeSerializer::utcSecondsFromCalendar(calendar) * 1000000),
              "01:00:00 2025/02/02");
}

TEST(TimeSerializerTest, unreadableTextGivesAPointWithoutFailing)
{
    // Whatever the partial read gives: the point is within the unsigned 32-bit range of seconds.
    const char* texts[] = {"", "garbage", "12:00", "99:99:99 9999/99/99", "-5:-5:-5 -100/-1/-1"};
    for (const char* text : texts)
    {
        const TimePoint point = TimeSerializer::toTimePoint(text);
        EXPECT_GE(point, 0) << text;
        EXPECT_LE(point, TimePoint{0xffffffff} * 1000000) << text;
    }
    // Only the time of day is read: the calendar stays at the library's zero date.
    EXPECT_EQ(TimeSerializer::toTimePoint("12:00"), TimeSerializer::toTimePoint("00:00") + TimePoint{12} * 3600 * 1000000);
}
