/*
 * Builds points from numbers, lists and level text, scales them and writes them out. Results
 * beyond the int range are brought back into it: parsing and float scaling clamp, while int
 * scaling wraps like the inline sums. Lists of the wrong length throw, but text is read leniently.
 */
#include "collapse/DataModels/Board/KVPoint.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace korvane::collapse {

// The constexpr constructor lets this be set before run-time initialisation, so other static
// objects can use it. Braces would pick the initializer_list constructor instead.
const Point Point::NULL_POINT(INT_MIN, INT_MIN);

namespace {

// atoi's reading (blanks, sign, digits, anything else ends the number) over [begin, end), clamped
// to the int range instead of overflowing.
int parseInt(const char* begin, const char* end)
{
    const char* p = begin;
    while (p < end && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
    {
        negative = *p == '-';
        ++p;
    }
    // The negative limit is one larger, 2147483648, and needs 64 bits because INT_MIN cannot be
    // negated as an int.
    const int64_t limit = negative ? -static_cast<int64_t>(INT_MIN) : INT_MAX;
    int64_t value = 0;
    while (p < end && std::isdigit(static_cast<unsigned char>(*p)))
    {
        value = value * 10 + (*p - '0');
        if (value > limit)
        {
            value = limit;
            // Keep reading digits without growing further.
        }
        ++p;
    }
    return static_cast<int>(negative ? -value : value);
}

// Keeps the low 32 bits: 3 * 1500000000 = 4500000000 becomes 205032704.
int wrap(int64_t value)
{
    return static_cast<int>(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))));
}

// Rounds towards zero, so 3 and -3 times 0.5 give 1 and -1. NaN and out-of-range products are
// caught first, because casting them to int is undefined.
int truncated(int coordinate, float factor)
{
    double product = std::trunc(static_cast<double>(coordinate) * static_cast<double>(factor));
    if (std::isnan(product))
        return 0;
    if (product >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (product <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(product);
}

} // namespace

Point::Point(std::initializer_list<int> coordinates)
{
    if (coordinates.size() != 2)
        throw std::runtime_error("Point: incorrect number of coordinates");
    x = *coordinates.begin();
    y = *(coordinates.begin() + 1);
}

Point::Point(const std::vector<int>& coordinates)
{
    if (coordinates.size() != 2)
        throw std::runtime_error("Point: incorrect vector size");
    x = coordinates[0];
    y = coordinates[1];
}

// Each half ends at its first non-digit and reads as 0 without digits: "3,4,5" gives (3, 4) and
// "3," gives (3, 0).
Point::Point(const char* text)
{
    // strlen and strchr below both need a real string.
    if (text == nullptr)
        text = "";
    const char* end = text + std::strlen(text);
    const char* comma = std::strchr(text, ',');
    if (comma == nullptr)
    {
        x = y = parseInt(text, end);
        return;
    }
    x = parseInt(text, comma);
    y = parseInt(comma + 1, end);
}

Point::Point(const std::string& text) : Point(text.c_str()) {}

Point operator*(int factor, const Point& p)
{
    return Point(wrap(static_cast<int64_t>(factor) * p.x), wrap(static_cast<int64_t>(factor) * p.y));
}
Point operator*(const Point& p, float factor) { return Point(truncated(p.x, factor), truncated(p.y, factor)); }
Point operator*(float factor, const Point& p) { return p * factor; }

std::ostream& operator<<(std::ostream& out, const Point& p)
{
    return out << "{" << p.x << ", " << p.y << "}";
}

std::string toString(const Point& p)
{
    std::string text = "{";
    text += std::to_string(p.x);
    text += ", ";
    text += std::to_string(p.y);
    text += "}";
    return text;
}

} // namespace korvane::collapse
