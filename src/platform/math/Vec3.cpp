#include "platform/math/Vec3.h"

#include "platform/math/Mathf.h"

namespace platform {

Vec3 Vec3::Normalized() const {
    float m = Magnitude();
    return m > 1e-12f ? *this / m : Vec3{};
}

Vec3 Vec3::Lerp(Vec3 a, Vec3 b, float t) {
    // The end points exactly, so that a finished tween lands on its target.
    if (!(t > 0.0f)) {
        return a;
    }
    if (t >= 1.0f) {
        return b;
    }
    return LerpUnclamped(a, b, t);
}

Vec3 Vec3::LerpUnclamped(Vec3 a, Vec3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vec3 Vec3::MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta) {
    Vec3 d = target - current;
    float sq = d.SqrMagnitude();
    if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + d / std::sqrt(sq) * maxDistanceDelta;
}

float Vec3::Angle(Vec3 a, Vec3 b) {
    // atan2 of |a x b| and a . b is accurate at both ends, where acos of the dot is not.
    double ax = a.x, ay = a.y, az = a.z, bx = b.x, by = b.y, bz = b.z;
    double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
    double cross = std::sqrt(cx * cx + cy * cy + cz * cz);
    double dot = ax * bx + ay * by + az * bz;
    if (cross == 0.0 && dot == 0.0) {
        return 0.0f; // a zero vector
    }
    return static_cast<float>(std::atan2(cross, dot) * (180.0 / 3.14159265358979323846));
}

Vec3 Vec3::ClampMagnitude(Vec3 v, float maxLength) {
    float sq = v.SqrMagnitude();
    if (sq > maxLength * maxLength) {
        return v * (maxLength / std::sqrt(sq));
    }
    return v;
}

} // namespace platform
