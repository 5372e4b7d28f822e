#include "garden/KVTimeSerializer.h"

#include <cstdio>

namespace korvane::garden {

namespace {

int64_t floorDivide(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Days from 1970-01-01 to the given proleptic Gregorian date (month 1 to 12).
int64_t daysFromCivil(int64_t year, int64_t month, int64_t day)
{
    year -= month <= 2 ? 1 : 0;
    const int64_t era = floorDivide(year, 400);
    const int64_t yearOfEra = year - era * 400;
    const int64_t monthFromMarch = month > 2 ? month - 3 : month + 9;
    const int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

} // namespace

std::string TimeSerializer::toString(TimePoint timePoint)
{
    const std::time_t seconds = static_cast<std::time_t>(floorDivide(timePoint, kMicrosPerSecond));
    std::tm calendar{};
    if (!gmtime_r(&seconds, &calendar))
        return std::string();
    char buffer[64];
    const size_t written = std::strftime(buffer, sizeof buffer, "%T %Y/%m/%d", &calendar);
    return std::string(buffer, written);
}

int64_t TimeSerializer::utcSecondsFromCalendar(const std::tm& calendar)
{
    // Months outside 0..11 move the year, as timegm does; days, hours, minutes and seconds are linear.
    const int64_t month = calendar.tm_mon;
    const int64_t year = int64_t{calendar.tm_year} + 1900 + floorDivide(month, 12);
    const int64_t monthInYear = month - floorDivide(month, 12) * 12;
    const int64_t days = daysFromCivil(year, monthInYear + 1, 1) + (int64_t{calendar.tm_mday} - 1);
    return days * 86400 + int64_t{calendar.tm_hour} * 3600 + int64_t{calendar.tm_min} * 60 + calendar.tm_sec;
}

TimePoint TimeSerializer::toTimePoint(const std::string& text)
{
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int year = 1900;
    int month = 1;
    int day = 0;
    std::sscanf(text.c_str(), "%2d:%2d:%2d %4d/%2d/%2d", &hours, &minutes, &seconds, &year, &month, &day);

    std::tm calendar{};
    calendar.tm_hour = hours;
    calendar.tm_min = minutes;
    calendar.tm_sec = seconds;
    calendar.tm_year = year - 1900;
    calendar.tm_mon = month - 1;
    calendar.tm_mday = day;
    const uint32_t sinceEpoch = static_cast<uint32_t>(utcSecondsFromCalendar(calendar));
    return static_cast<TimePoint>(sinceEpoch) * kMicrosPerSecond;
}

} // namespace korvane::garden
