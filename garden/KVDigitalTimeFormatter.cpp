#include "garden/KVDigitalTimeFormatter.h"

#include "utility/KVAssertHandler.h"

#include <cinttypes>
#include <climits>
#include <cstdio>

namespace korvane::garden {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads the digits of text[first, last) as a number, capped at INT_MAX so that the duration
// computed from it cannot overflow. False when the range is empty or holds anything but digits.
bool readDigits(const std::string& text, size_t first, size_t last, int64_t& number)
{
    if (first >= last)
        return false;
    number = 0;
    for (size_t i = first; i < last; ++i)
    {
        if (!isDigit(text[i]))
            return false;
        number = number * 10 + (text[i] - '0');
        if (number > INT_MAX)
            number = INT_MAX;
    }
    return true;
}

} // namespace

std::string DigitalTimeFormatter::toString(Duration duration)
{
    const int64_t hours = duration / kMicrosPerHour;
    const int64_t minutes = (duration % kMicrosPerHour) / kMicrosPerMinute;
    const int64_t seconds = (duration % kMicrosPerMinute) / kMicrosPerSecond;
    char buffer[48];
    if (hours != 0)
        std::snprintf(buffer, sizeof buffer, "%" PRId64 ":%02d:%02d", hours, static_cast<int>(minutes),
                      static_cast<int>(seconds));
    else
        std::snprintf(buffer, sizeof buffer, "%02d:%02d", static_cast<int>(minutes), static_cast<int>(seconds));
    return buffer;
}

Duration DigitalTimeFormatter::toDuration(const std::string& text)
{
    const size_t length = text.size();
    KV_ASSERT(length > 4, "Valid formats are \"MM:SS\" and \"H:MM:SS\"");
    if (length <= 4)
        return 0;

    // "MM:SS" is the tail of every valid text; "H:MM:SS" adds hours and a second separator in front.
    int64_t hours = 0;
    int64_t minutes = 0;
    int64_t seconds = 0;
    if (text[length - 3] != ':' || !readDigits(text, length - 2, length, seconds) ||
        !readDigits(text, length - 5, length - 3, minutes))
        return 0;
    if (length == 6)
        return 0;
    if (length >= 7 && (text[length - 6] != ':' || !readDigits(text, 0, length - 6, hours)))
        return 0;
    return ((hours * 60 + minutes) * 60 + seconds) * kMicrosPerSecond;
}

} // namespace korvane::garden
