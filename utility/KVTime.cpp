/*
 * Orders server time texts byte by byte, up to the first zero byte.
 */
#include "utility/KVTime.h"

#include <cstring>

namespace korvane::utility {

int Time::compareServerTimeString(const std::string& a, const std::string& b)
{
    return std::strcmp(a.c_str(), b.c_str());
}

} // namespace korvane::utility
