/*
 * Implements the arithmetic behind the stage's points, rectangles, affine transforms and colours.
 * The functions work on values and return new ones, with no shared state. Transforms are built
 * from the translation, scaling and rotation factories, combined with concat and then applied to
 * points, or to rectangles by way of their corners.
 */
#include "platform/stage/Geometry.h"

#include <algorithm>
#include <cmath>

namespace stage {

namespace {
constexpr float kPi = 3.14159265358979323846f;

uint8_t toByte(float v)
{
    // Clamped before scaling, since an out-of-range value would not fit the byte. Rounding to
    // nearest lets a byte survive the trip through RgbaF::from and back; 0.5 becomes 128.
    float clamped = std::min(1.0f, std::max(0.0f, v));
    return static_cast<uint8_t>(std::lround(clamped * 255.0f));
}
} // namespace

float Vector2::length() const
{
    return std::sqrt(x * x + y * y);
}

Vector2 Vector2::normalized() const
{
    float len = length();
    if (len == 0.0f)
        return {};
    return {x / len, y / len};
}

bool Rectangle::containsPoint(const Vector2& p) const
{
    return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
}

bool Rectangle::intersects(const Rectangle& o) const
{
    return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
}

// An empty rectangle still counts with its origin: joining a default one stretches the result to
// (0, 0).
Rectangle Rectangle::unionWith(const Rectangle& o) const
{
    float x0 = std::min(minX(), o.minX());
    float y0 = std::min(minY(), o.minY());
    float x1 = std::max(maxX(), o.maxX());
    float y1 = std::max(maxY(), o.maxY());
    return Rectangle(x0, y0, x1 - x0, y1 - y0);
}

Transform2D Transform2D::translation(float x, float y)
{
    Transform2D t;
    t.tx = x;
    t.ty = y;
    return t;
}

Transform2D Transform2D::scaling(float sx, float sy)
{
    Transform2D t;
    t.a = sx;
    t.d = sy;
    return t;
}

Transform2D Transform2D::rotationClockwise(float degrees)
{
    float rad = degrees * kPi / 180.0f;
    float cs = std::cos(rad);
    float sn = std::sin(rad);
    Transform2D t;
    // Clockwise in a y-up frame: (1, 0) turns towards (0, -1).
    t.a = cs;
    t.b = -sn;
    t.c = sn;
    t.d = cs;
    return t;
}

// Order matters: translation(10, 0).concat(scaling(2, 2)) takes (1, 0) to (12, 0), the reverse
// order to (22, 0).
Transform2D Transform2D::concat(const Transform2D& in) const
{
    Transform2D r;
    r.a = a * in.a + c * in.b;
    r.b = b * in.a + d * in.b;
    r.c = a * in.c + c * in.d;
    r.d = b * in.c + d * in.d;
    r.tx = a * in.tx + c * in.ty + tx;
    r.ty = b * in.tx + d * in.ty + ty;
    return r;
}

Transform2D Transform2D::inverse() const
{
    float det = a * d - b * c;
    // A transform that flattens the plane, such as a scale of 0, has no inverse; callers get the
    // identity and no sign of failure.
    if (det == 0.0f)
        return identity();
    float inv = 1.0f / det;
    Transform2D r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // The offset is undone through the inverted matrix: scale 2 with tx = 10 gives a = 0.5 and tx
    // = -5, so 12 goes back to 1.
    r.tx = (c * ty - d * tx) * inv;
    r.ty = (b * tx - a * ty) * inv;
    return r;
}

Vector2 Transform2D::apply(const Vector2& p) const
{
    return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
}

Rectangle Transform2D::apply(const Rectangle& r) const
{
    // All four corners are needed, because after a rotation any of them can be the extreme one: a
    // 10 by 10 square turned by 45 degrees needs a box about 14.14 wide.
    Vector2 p[4] = {apply(Vector2(r.minX(), r.minY())), apply(Vector2(r.maxX(), r.minY())),
                    apply(Vector2(r.minX(), r.maxY())), apply(Vector2(r.maxX(), r.maxY()))};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const auto& q : p)
    {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return Rectangle(x0, y0, x1 - x0, y1 - y0);
}

RgbaF RgbaF::from(const Rgba& c)
{
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

Rgba RgbaF::toBytes() const
{
    return {toByte(r), toByte(g), toByte(b), toByte(a)};
}

} // namespace stage
