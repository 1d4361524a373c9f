// Two-component vector for screen positions, touch movement and interface sizes.
#pragma once

#include <cmath>

namespace platform {

// Plain value arithmetic on an x, y pair. The operators work per component and return new values,
// except the compound ones, which change the vector in place. Distance rests on subtraction and
// Magnitude, while SqrMagnitude skips the square root and so suits comparing lengths. Equality is
// exact, with no tolerance.
struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vec2&) const = default;

    float Magnitude() const { return std::sqrt(x * x + y * y); }
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    // A length of 1e-12 or less gives the zero vector rather than a division by almost nothing.
    Vec2 Normalized() const;

    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Magnitude(); }
    static Vec2 Lerp(Vec2 a, Vec2 b, float t); // t clamped to 0 … 1
};

inline constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

} // namespace platform
