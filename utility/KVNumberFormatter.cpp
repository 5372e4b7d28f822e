#include "utility/KVNumberFormatter.h"

#include "native/KVLocale.h"

#include <cmath>

namespace korvane::utility
{

NumberFormatter::NumberFormatter() : m_locale(korvane::native::Locale::getCurrent()) {}

NumberFormatter::NumberFormatter(const korvane::native::Locale& locale) : m_locale(locale) {}

std::string NumberFormatter::toString(unsigned long long value) const
{
    std::string text = std::to_string(value);
    size_t p = text.size();
    while (p > 3)
    {
        p -= 3;
        text.insert(p, m_locale.getGroupingSeparator());
    }
    return text;
}

std::string NumberFormatter::toString(unsigned int value) const
{
    return toString(static_cast<unsigned long long>(value));
}

std::string NumberFormatter::toString(unsigned long value) const
{
    return toString(static_cast<unsigned long long>(value));
}

std::string NumberFormatter::toString(long long value) const
{
    // The magnitude is taken unsigned, so the most negative value (2^63) has one too.
    unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    std::string text = toString(magnitude);
    return value < 0 ? "-" + text : text;
}

std::string NumberFormatter::toString(int value) const
{
    return toString(static_cast<long long>(value));
}

std::string NumberFormatter::toString(long value) const
{
    return toString(static_cast<long long>(value));
}

std::string NumberFormatter::toString(double value) const
{
    if (!std::isfinite(value))
        return toString(0LL);
    const bool negative = std::signbit(value);
    double integerPart = 0.0;
    double fraction = std::modf(std::fabs(value), &integerPart);
    long long hundredths = std::llround(fraction * 100.0);
    // A fraction that rounds up to a whole carries into the integer part, away from zero.
    if (hundredths == 100)
    {
        integerPart += 1.0;
        hundredths = 0;
    }
    // Beyond the 64-bit range the integer part has no exact text here; it is held at the limit.
    unsigned long long magnitude = integerPart >= 18446744073709551615.0
                                       ? 18446744073709551615ULL
                                       : static_cast<unsigned long long>(integerPart);
    std::string text;
    // A value that shows as zero keeps no sign.
    if (negative && (magnitude > 0 || hundredths > 0))
        text = "-";
    text += toString(magnitude);
    if (hundredths > 0)
    {
        text += m_locale.getDecimalSeparator();
        if (hundredths < 10)
            text += '0';
        text += std::to_string(hundredths);
    }
    return text;
}

std::string NumberFormatter::toString(float value) const
{
    return toString(static_cast<double>(value));
}

} // namespace korvane::utility
