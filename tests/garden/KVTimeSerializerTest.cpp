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

// The texts do not depend on the width of time_t: 32 bits on 32-bit ARM, where a conversion
// through it ends in 2038 and wraps round to 1901.
TEST(TimeSerializerTest, timesBeyond2038AndBefore1901GiveTheirOwnDates)
{
    const TimeStringCase cases[] = {
        {2147483647, "03:14:07 2038/01/19"},
        {2147483648, "03:14:08 2038/01/19"},
        {4294967296, "06:28:16 2106/02/07"},
        {253402300799, "23:59:59 9999/12/31"},
        {-2147483649, "20:45:51 1901/12/13"},
        {-2208988800, "00:00:00 1900/01/01"},
        {-62135596800, "00:00:00 1/01/01"},
    };
    for (const TimeStringCase& c : cases)
        EXPECT_EQ(TimeSerializer::toString(c.seconds * 1000000), c.text) << c.seconds;
}

// Where time_t has 64 bits, the C library's calendar is the reference for a sweep of times across
// leap days, century years and both sides of 1970.
TEST(TimeSerializerTest, theCalendarAgreesWithTheCLibrarysWhereTimeTHas64Bits)
{
    if (sizeof(std::time_t) < 8)
        GTEST_SKIP() << "time_t has " << 8 * sizeof(std::time_t) << " bits here";
    for (int64_t seconds = -12219292800; seconds < 32503680000; seconds += 86400 * 7 + 3613)
    {
        const std::time_t t = static_cast<std::time_t>(seconds);
        std::tm calendar{};
        ASSERT_NE(gmtime_r(&t, &calendar), nullptr);
        char expected[64];
        const size_t length = std::strftime(expected, sizeof expected, "%T %Y/%m/%d", &calendar);
        ASSERT_EQ(TimeSerializer::toString(seconds * 1000000), std::string(expected, length)) << seconds;
    }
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
