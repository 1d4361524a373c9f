// A 2D affine map (scale, rotation, translation) from an element's local units to screen
// pixels; composed down the interface hierarchy and inverted for hit tests and drags.
#pragma once

#include "platform/math/Vec2.h"

namespace platform {

struct Affine2 {
    Vec2 ex{1, 0}; // image of the local x axis
    Vec2 ey{0, 1}; // image of the local y axis
    Vec2 origin;   // image of the local origin

    Vec2 Apply(Vec2 p) const { return origin + ex * p.x + ey * p.y; }
    Vec2 ApplyVector(Vec2 v) const { return ex * v.x + ey * v.y; }

    // this ∘ inner: first `inner`, then this.
    Affine2 operator*(const Affine2& inner) const {
        return {ApplyVector(inner.ex), ApplyVector(inner.ey), Apply(inner.origin)};
    }

    float Determinant() const { return ex.x * ey.y - ey.x * ex.y; }

    // A collapsed map (scale 0 on an axis) has no inverse: every point maps to the origin, and
    // callers treat that as "nothing is hit".
    bool Invertible() const { return Determinant() > 1e-12f || Determinant() < -1e-12f; }

    Vec2 InverseApply(Vec2 p) const {
        float det = Determinant();
        if (!Invertible()) {
            return {};
        }
        Vec2 d = p - origin;
        return {(d.x * ey.y - d.y * ey.x) / det, (ex.x * d.y - ex.y * d.x) / det};
    }

    // How many pixels one local unit along y covers: the size text is drawn at.
    float ScaleY() const { return ey.Magnitude(); }
};

} // namespace platform
