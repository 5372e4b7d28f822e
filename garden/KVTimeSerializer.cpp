/*
 * Converts microseconds since 1970 to text and back with its own calendar arithmetic, independent
 * of the device's time zone. Writing splits the time into a day count and a second of the day,
 * then turns the day into a date. Reading scans the fields into a calendar and adds them up again.
 * The constants of daysFromCivil and civilFromDays must stay matched, since each undoes the other.
 */
#include "garden/KVTimeSerializer.h"

#include <cstdio>

namespace korvane::garden {

namespace {

int64_t floorDivide(int64_t a, int64_t b)
{
    int64_t q = a / b;
    // Division truncates towards zero, so a remainder under differing signs needs one less: -1 /
    // 86400 gives 0 and becomes -1, the day before the epoch.
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Days from 1970-01-01 to the given proleptic Gregorian date (month 1 to 12).
int64_t daysFromCivil(int64_t year, int64_t month, int64_t day)
{
    // The year is counted from March, which puts the leap day last and out of the month offsets.
    // For 1970-01-01 this gives year 1969, era 4, day 306 of that year and a result of 0.
    year -= month <= 2 ? 1 : 0;
    const int64_t era = floorDivide(year, 400);
    const int64_t yearOfEra = year - era * 400;
    const int64_t monthFromMarch = month > 2 ? month - 3 : month + 9;
    const int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The proleptic Gregorian date (month 1 to 12) of the given day from 1970-01-01.
void civilFromDays(int64_t days, int64_t& year, int64_t& month, int64_t& day)
{
    days += 719468;
    const int64_t era = floorDivide(days, 146097);
    const int64_t dayOfEra = days - era * 146097;
    // Leap days are taken out before dividing by 365; the last term keeps day 146096, the end of
    // an era, in year 399 rather than 400.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
    month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

} // namespace

std::string TimeSerializer::toString(TimePoint timePoint)
{
    // The calendar is worked out here rather than by gmtime_r: a time_t of 32 bits (32-bit ARM)
    // ends in 2038.
    const int64_t seconds = floorDivide(timePoint, kMicrosPerSecond);
    const int64_t days = floorDivide(seconds, 86400);
    const int64_t secondOfDay = seconds - days * 86400;
    int64_t year = 0;
    int64_t month = 0;
    int64_t day = 0;
    civilFromDays(days, year, month, day);
    std::tm calendar{};
    calendar.tm_year = static_cast<int>(year - 1900);
    calendar.tm_mon = static_cast<int>(month - 1);
    calendar.tm_mday = static_cast<int>(day);
    calendar.tm_hour = static_cast<int>(secondOfDay / 3600);
    calendar.tm_min = static_cast<int>(secondOfDay / 60 % 60);
    calendar.tm_sec = static_cast<int>(secondOfDay % 60);
    calendar.tm_wday = static_cast<int>((days + 4) - floorDivide(days + 4, 7) * 7); // 1970-01-01 was a Thursday
    calendar.tm_yday = static_cast<int>(days - daysFromCivil(year, 1, 1));
    char buffer[64];
    const size_t written = std::strftime(buffer, sizeof buffer, "%T %Y/%m/%d", &calendar);
    return std::string(buffer, written);
}

int64_t TimeSerializer::utcSecondsFromCalendar(const std::tm& calendar)
{
    // Months outside 0..11 move the year, as timegm does; days, hours, minutes and seconds are linear.
    const int64_t month = calendar.tm_mon;
    // Month -1 gives December of the year before: the division yields -1 and monthInYear becomes
    // 11.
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
    // Year 1900 and month 1 turn into 0 once the offsets are subtracted below, so an unread field
    // is a zero calendar field.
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
    // Seconds before 1970 wrap round: -1 becomes 4294967295.
    const uint32_t sinceEpoch = static_cast<uint32_t>(utcSecondsFromCalendar(calendar));
    return static_cast<TimePoint>(sinceEpoch) * kMicrosPerSecond;
}

} // namespace korvane::garden
