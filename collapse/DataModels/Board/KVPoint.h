// A board coordinate: x is the column, y the row; up is +1 in y.
#pragma once

#include <climits>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace korvane::collapse {

class Point
{
public:
    // "No point": both coordinates are the smallest 32-bit signed value.
    static const Point NULL_POINT;

    constexpr Point() : x(INT_MIN), y(INT_MIN) {}
    constexpr Point(int x_, int y_) : x(x_), y(y_) {}
    // Exactly two numbers, else std::runtime_error.
    Point(std::initializer_list<int> coordinates);
    Point(const std::vector<int>& coordinates);
    // The text form "x,y" of the level files; "7" alone gives (7, 7). Numbers beyond the int range
    // are clamped to it, since level files come from the server.
    Point(const char* text);
    Point(const std::string& text);

    explicit operator bool() const { return x != INT_MIN || y != INT_MIN; }

    int x;
    int y;
};

// Coordinate arithmetic wraps instead of overflowing: off-board points such as NULL_POINT plus a
// direction must stay harmless. The sums and comparisons are inline: every board scan makes them.
namespace detail {
inline int wrapped(unsigned value) { return static_cast<int>(value); }
} // namespace detail

inline Point operator+(const Point& p) { return p; }
inline Point operator-(const Point& p)
{
    return Point(detail::wrapped(0u - static_cast<unsigned>(p.x)), detail::wrapped(0u - static_cast<unsigned>(p.y)));
}
inline Point operator+(const Point& a, const Point& b)
{
    return Point(detail::wrapped(static_cast<unsigned>(a.x) + static_cast<unsigned>(b.x)),
                 detail::wrapped(static_cast<unsigned>(a.y) + static_cast<unsigned>(b.y)));
}
inline Point operator-(const Point& a, const Point& b)
{
    return Point(detail::wrapped(static_cast<unsigned>(a.x) - static_cast<unsigned>(b.x)),
                 detail::wrapped(static_cast<unsigned>(a.y) - static_cast<unsigned>(b.y)));
}
Point operator*(int factor, const Point& p);
Point operator*(const Point& p, float factor);
Point operator*(float factor, const Point& p);
inline bool operator==(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(const Point& a, const Point& b) { return !(a == b); }
inline bool operator<(const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }

std::ostream& operator<<(std::ostream& out, const Point& p);

// "{x, y}", as the stream form writes it.
std::string toString(const Point& p);

} // namespace korvane::collapse
