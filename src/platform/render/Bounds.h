// Axis-aligned boxes (mesh and renderer bounds) and rays (picking from the screen).
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/math/Mat4.h"
#include "platform/math/Vec3.h"

namespace platform {

// Does the box arithmetic for bounds and the points along a picking ray. A box is kept as centre
// and half size, so the overlap tests just compare a distance with the extents on each axis;
// growing goes through min and max and back.
struct Bounds {
    Vec3 center;
    Vec3 extents; // half the size

    constexpr Bounds() = default;
    constexpr Bounds(Vec3 c, Vec3 size) : center(c), extents(size * 0.5f) {}
    // The corners are not sorted: lo above hi on an axis gives a negative extent, and Contains is
    // then false for every point.
    static Bounds FromMinMax(Vec3 lo, Vec3 hi) { return Bounds((lo + hi) * 0.5f, hi - lo); }

    Vec3 size() const { return extents * 2.0f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    void SetMinMax(Vec3 lo, Vec3 hi) { *this = FromMinMax(lo, hi); }
    void Encapsulate(Vec3 p) {
        Vec3 lo = min(), hi = max();
        SetMinMax({std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)},
                  {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)});
    }
    bool Contains(Vec3 p) const {
        Vec3 d = p - center;
        return std::fabs(d.x) <= extents.x && std::fabs(d.y) <= extents.y && std::fabs(d.z) <= extents.z;
    }
    // Boxes that only touch count as intersecting.
    bool Intersects(const Bounds& o) const {
        Vec3 d = o.center - center;
        return std::fabs(d.x) <= extents.x + o.extents.x && std::fabs(d.y) <= extents.y + o.extents.y &&
               std::fabs(d.z) <= extents.z + o.extents.z;
    }
    // The box around this box placed by `m` (for world bounds of a renderer).
    Bounds Transformed(const Mat4& m) const {
        Vec3 c = m.MultiplyPoint3x4(center);
        Vec3 e;
        for (int row = 0; row < 3; ++row) {
            // Absolute values add up the reach of all three half axes. Turning extents (2, 1, 0) a
            // quarter round z gives (1, 2, 0).
            float s = std::fabs(m.At(row, 0)) * extents.x + std::fabs(m.At(row, 1)) * extents.y +
                      std::fabs(m.At(row, 2)) * extents.z;
            (row == 0 ? e.x : row == 1 ? e.y : e.z) = s;
        }
        Bounds b;
        // Set directly, because the constructor takes a full size and would halve e.
        b.center = c;
        b.extents = e;
        return b;
    }
    bool operator==(const Bounds&) const = default;
};

struct Ray {
    Vec3 origin;
    Vec3 direction; // unit length

    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

} // namespace platform
