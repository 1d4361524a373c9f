// Unit quaternion for rotations. Euler angles are degrees applied z first, then x,
// then y (q = qy * qx * qz); read back folded into 0 … 360. With the standard
// formulas this gives: positive x lowers the bow, positive y turns to starboard,
// positive z lifts the starboard side.
#pragma once

#include "platform/math/Vec3.h"

namespace platform {

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat Identity() { return {0, 0, 0, 1}; }
    static Quat Euler(Vec3 degrees);
    static Quat Euler(float x, float y, float z) { return Euler(Vec3{x, y, z}); }
    static Quat AngleAxis(float degrees, Vec3 axis);
    // Rotation whose forward (+z) points along `forward` and whose up is as close to `up` as possible.
    // A zero forward gives the identity.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
    static Quat FromToRotation(Vec3 from, Vec3 to);
    static Quat Slerp(Quat a, Quat b, float t);        // t clamped, shortest path
    static Quat Lerp(Quat a, Quat b, float t);         // normalised, t clamped
    static Quat RotateTowards(Quat from, Quat to, float maxDegrees);
    static float Angle(Quat a, Quat b);                // degrees, 0 … 180
    static float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

    Vec3 EulerAngles() const; // each component in 0 … 360
    Quat Inverse() const;
    Quat Normalized() const;

    Quat operator*(Quat o) const;
    Vec3 operator*(Vec3 v) const;
    bool operator==(const Quat&) const = default;
};

} // namespace platform
