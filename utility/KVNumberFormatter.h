// Numbers for the player's eyes: digits grouped by thousands with the device's separators.
#pragma once

#include <cstdint>
#include <string>

namespace korvane::native
{
class Locale;
}

namespace korvane::utility
{

class NumberFormatter
{
public:
    // The device's locale.
    NumberFormatter();
    // A locale that outlives the formatter.
    explicit NumberFormatter(const korvane::native::Locale& locale);
    virtual ~NumberFormatter() = default;

    std::string toString(unsigned long long value) const;
    std::string toString(unsigned int value) const;
    std::string toString(unsigned long value) const;
    std::string toString(long long value) const;
    std::string toString(int value) const;
    std::string toString(long value) const;
    // The grouped integer part and, unless the hundredths are zero, the decimal separator and two digits.
    std::string toString(double value) const;
    std::string toString(float value) const;

private:
    const korvane::native::Locale& m_locale;
};

} // namespace korvane::utility
