/*
 * Blends two colours component by component, alpha included.
 */
#include "platform/math/Color.h"

namespace platform {

Color Color::Lerp(Color a, Color b, float t) {
    // Negated so that a NaN t also returns a.
    if (!(t > 0.0f)) {
        return a;
    }
    if (t >= 1.0f) {
        return b;
    }
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

} // namespace platform
