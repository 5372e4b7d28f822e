// Countdown texts in words of units ("1d 1h", "5m 3s"), at most the two largest units.
#pragma once

#include "garden/KVTimeFormatter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvane::garden {

class NaturalTimeFormatter : public TimeFormatter
{
public:
    NaturalTimeFormatter();

    std::string toString(Duration duration) override;
    // Only the display direction exists.
    Duration toDuration(const std::string& text) override;

private:
    struct Unit
    {
        int64_t seconds;
        const char* format;
    };

    std::vector<Unit> m_units;
};

} // namespace korvane::garden
