// Three-component vector in the engine's left-handed frame: x right, y up, z forward.
#pragma once

#include <cmath>

namespace platform {

// Value arithmetic on x, y, z with exact, tolerance-free equality. The operators work per
// component, and Distance, Normalized and MoveTowards build on them together with Magnitude or
// SqrMagnitude. Division does not check for zero, so the methods that divide by a length test it
// first.
struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Down() { return {0, -1, 0}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
    static constexpr Vec3 Left() { return {-1, 0, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    static constexpr Vec3 Back() { return {0, 0, -1}; }

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vec3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    constexpr bool operator==(const Vec3&) const = default;

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    Vec3 Normalized() const; // zero stays zero

    static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of the arguments sets the sign: Cross(Right(), Up()) is (0, 0, 1), which is
    // Forward(), and swapping them gives Back().
    static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Magnitude(); }
    static Vec3 Lerp(Vec3 a, Vec3 b, float t);          // t clamped to 0 … 1
    static Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t);
    // Returns `target` itself once it is within reach, so repeated steps end exactly on it instead
    // of overshooting. A negative step moves away from the target.
    static Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta);
    static float Angle(Vec3 a, Vec3 b);                 // degrees, 0 … 180
    // Compares squared lengths, so the root is taken only when shortening: (3, 0, 4) held to 2.5
    // is scaled by 0.5 to (1.5, 0, 2).
    static Vec3 ClampMagnitude(Vec3 v, float maxLength);
};

inline constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

} // namespace platform
