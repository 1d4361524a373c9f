/*
 * Starts from the defaults of SkyLook and lays the sky material, the pass's sun and the fog over
 * them, each only where it is present and usable. GradientToward then works from the finished
 * struct alone, so a caller fills it through SkyLookFor first. The haze is mixed in before the
 * tint.
 */
#include "platform/render/SkyLook.h"

#include "platform/render/FramePlan.h"
#include "platform/render/Material.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Alpha comes from `a` alone, so the tint's alpha never reaches the result.
Color Times(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a};
}

// Tested before clamping because std::clamp would hand a NaN straight back. An infinity gives the
// fallback too, not the nearer bound.
float Finite(float v, float fallback, float lo, float hi) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

} // namespace

Color SkyLook::GradientToward(Vec3 dir) const {
    const float h = dir.y;
    // The square root packs most of the change near the horizon: at h = 0.25 the colour is already
    // halfway to the zenith. The min keeps a `dir` slightly longer than 1 from overshooting.
    const Color c = h >= 0 ? Color::Lerp(horizon, zenith, std::sqrt(std::min(h, 1.0f)))
                           : Color::Lerp(horizon, ground, std::sqrt(std::min(-h, 1.0f)));
    // Falls off equally above and below the horizon: at full strength about half is left at |h| =
    // 0.05 and under 2 % at 0.3.
    const float hz = hazeStrength * std::exp(-std::fabs(h) * 14.0f);
    return Times(Color::Lerp(c, haze, hz), tint);
}

SkyLook SkyLookFor(const Material* sky, const FramePlan& plan, const CameraPass& pass) {
    SkyLook look;
    if (sky) {
        auto color = [&](const char* name, Color fallback) {
            auto it = sky->colors.find(name);
            return it == sky->colors.end() ? fallback : it->second;
        };
        look.zenith = color("_SkyColor", look.zenith);
        look.horizon = color("_HorizonColor", look.horizon);
        look.ground = color("_GroundColor", look.ground);
        look.tint = color("_Tint", look.tint);
        // The default is passed twice: once for a material without the property, once for a value
        // that is not finite.
        look.cloudCover = Finite(sky->GetFloat("_Clouds", look.cloudCover), look.cloudCover, 0, 1);
        look.cloudDrift = Finite(sky->GetFloat("_CloudDrift", look.cloudDrift), look.cloudDrift, -100, 100);
        look.cloudScale = Finite(sky->GetFloat("_CloudScale", look.cloudScale), look.cloudScale, 0.01f, 100);
    }
    if (pass.hasSun) {
        const Vec3 d = pass.sunDirection;
        const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // A zero or non-finite direction cannot be normalised, so the look then keeps its
        // defaults: straight up, with a black sun.
        if (len > 1e-6f && std::isfinite(len)) {
            // Negated because sunDirection runs the way the light travels, while toSun points back
            // at its source.
            look.toSun = {-d.x / len, -d.y / len, -d.z / len};
            look.sunColor = pass.sunColor;
            look.sunColor.a = 1;
        }
    }
    if (plan.fog && pass.fog) {
        look.haze = plan.fogColor;
        look.hazeStrength = 1;
    }
    return look;
}

} // namespace platform
