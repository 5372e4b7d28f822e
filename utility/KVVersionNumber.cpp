/*
 * Turns version text into integers through a stream and orders versions by those integers, so 1.10
 * comes after 1.9.
 */
#include "utility/KVVersionNumber.h"

#include <algorithm>
#include <sstream>

namespace korvane::utility {

std::istream& operator>>(std::istream& in, VersionNumber::VersionDigit& digit)
{
    // At the end of the text this get() fails, the integer read then fails too, and the
    // constructor's loop stops.
    in.get();
    in >> digit.value;
    return in;
}

VersionNumber::VersionNumber(const std::string& text)
{
    // The leading "." makes every part, the first included, follow one separator.
    std::istringstream in("." + text);
    VersionDigit digit;
    while (in >> digit)
        m_parts.push_back(digit.value);
}

bool VersionNumber::operator<(const VersionNumber& other) const
{
    return std::lexicographical_compare(m_parts.begin(), m_parts.end(), other.m_parts.begin(),
                                        other.m_parts.end());
}

} // namespace korvane::utility
