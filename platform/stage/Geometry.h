// Plain 2D value types of the stage layer: points, sizes, rectangles, affine transforms and colours.
#pragma once

#include <cstdint>

namespace stage {

struct Vector2
{
    float x = 0.0f;
    float y = 0.0f;

    Vector2() = default;
    Vector2(float px, float py) : x(px), y(py) {}

    Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    Vector2 operator-() const { return {-x, -y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
    Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
    bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vector2& o) const { return !(*this == o); }

    float length() const;
    float distance(const Vector2& o) const { return (*this - o).length(); }
    float dot(const Vector2& o) const { return x * o.x + y * o.y; }
    // The unit vector in the same direction; the zero vector stays zero.
    Vector2 normalized() const;
};

struct Size
{
    float width = 0.0f;
    float height = 0.0f;

    Size() = default;
    Size(float w, float h) : width(w), height(h) {}

    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
    Size operator*(float s) const { return {width * s, height * s}; }
};

// An axis-aligned rectangle given by its bottom-left corner and its size (y grows upwards).
struct Rectangle
{
    Vector2 origin;
    Size size;

    Rectangle() = default;
    Rectangle(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    Rectangle(const Vector2& o, const Size& s) : origin(o), size(s) {}

    float minX() const { return origin.x; }
    float maxX() const { return origin.x + size.width; }
    float minY() const { return origin.y; }
    float maxY() const { return origin.y + size.height; }
    float midX() const { return origin.x + size.width * 0.5f; }
    float midY() const { return origin.y + size.height * 0.5f; }

    // Edges count as inside.
    bool containsPoint(const Vector2& p) const;
    bool intersects(const Rectangle& o) const;
    // The smallest rectangle holding both.
    Rectangle unionWith(const Rectangle& o) const;
    bool operator==(const Rectangle& o) const { return origin == o.origin && size == o.size; }
};

// x' = a x + c y + tx, y' = b x + d y + ty.
struct Transform2D
{
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
    float tx = 0.0f, ty = 0.0f;

    static Transform2D identity() { return {}; }
    static Transform2D translation(float x, float y);
    static Transform2D scaling(float sx, float sy);
    // Rotation by degrees, clockwise positive in a y-up frame.
    static Transform2D rotationClockwise(float degrees);

    // (*this) applied after `inner`: result(p) = this(inner(p)).
    Transform2D concat(const Transform2D& inner) const;
    Transform2D inverse() const;
    Vector2 apply(const Vector2& p) const;
    // The axis-aligned box around the transformed rectangle.
    Rectangle apply(const Rectangle& r) const;
};

struct Rgb
{
    uint8_t r = 255, g = 255, b = 255;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

struct Rgba
{
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

struct RgbaF
{
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    static RgbaF from(const Rgba& c);
    Rgba toBytes() const;
};

} // namespace stage
