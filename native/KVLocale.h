// The device's digit-grouping and decimal separators, for the number formatter.
#pragma once

#include <string>

namespace korvane::native
{

class Locale
{
public:
    // The device's locale, made on first use and kept for the process.
    static const Locale& getCurrent();

    virtual const std::string& getGroupingSeparator() const = 0;
    virtual const std::string& getDecimalSeparator() const = 0;
    virtual ~Locale() = default;
};

} // namespace korvane::native
