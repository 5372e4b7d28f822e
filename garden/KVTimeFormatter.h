// The common face of the countdown formatters: a duration to a text and back.
#pragma once

#include "garden/KVTimePoint.h"

#include <string>

namespace korvane::garden {

class TimeFormatter
{
public:
    virtual ~TimeFormatter() = default;
    virtual std::string toString(Duration duration) = 0;
    virtual Duration toDuration(const std::string& text) = 0;
};

} // namespace korvane::garden
