// Server time texts ("updated_at" and the like) compare as plain byte strings.
#pragma once

#include <string>

namespace korvane::utility {

class Time
{
public:
    // Negative when a sorts first, 0 when equal, positive when b sorts first.
    static int compareServerTimeString(const std::string& a, const std::string& b);
};

} // namespace korvane::utility
