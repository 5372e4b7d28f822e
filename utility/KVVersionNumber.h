// A dotted version number such as 1.2.10, compared part by part.
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace korvane::utility {

class VersionNumber
{
public:
    // One part as the parser reads it: one separating character, then a decimal integer.
    struct VersionDigit
    {
        int value = 0;
    };

    // Reads parts until no integer follows a separator: 1.2.3-beta gives 1, 2, 3.
    explicit VersionNumber(const std::string& text);

    const std::vector<int>& getParts() const { return m_parts; }

    // Lexicographic on the parts; a list that begins the other is less (1.2 < 1.2.0).
    bool operator<(const VersionNumber& other) const;

private:
    std::vector<int> m_parts;
};

// Skips exactly one character, then reads an integer with the stream's rule.
std::istream& operator>>(std::istream& in, VersionNumber::VersionDigit& digit);

} // namespace korvane::utility
