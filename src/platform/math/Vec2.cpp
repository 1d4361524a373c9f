#include "platform/math/Vec2.h"

#include "platform/math/Mathf.h"

namespace platform {

Vec2 Vec2::Normalized() const {
    float m = Magnitude();
    return m > 1e-12f ? *this / m : Vec2{};
}

Vec2 Vec2::Lerp(Vec2 a, Vec2 b, float t) {
    // The end points exactly, so that a finished tween lands on its target.
    if (!(t > 0.0f)) {
        return a;
    }
    if (t >= 1.0f) {
        return b;
    }
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

} // namespace platform
