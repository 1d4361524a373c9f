// The sky as one camera pass sees it, worked out on the CPU so the sky's shader and the
// water that mirrors it agree: the gradient's colours times "_Tint", the way to the sun and
// its colour (from the first directional light of the frame plan), the horizon haze (the
// fog's colour, so distant things fade into the sky, tinted like the rest) and the clouds.
//
// Sky material: "_SkyColor", "_HorizonColor", "_GroundColor", "_Tint" (multiplies all of it:
// night and storm looks), "_Clouds" (cover, 0 clear, the default, … 1 overcast),
// "_CloudDrift" (how fast they cross: cloud sizes per second), "_CloudScale" (bigger:
// smaller clouds).
#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vec3.h"

namespace platform {

struct CameraPass;
struct FramePlan;
struct Material;

struct SkyLook {
    Color zenith{0.25f, 0.45f, 0.80f, 1};
    Color horizon{0.75f, 0.85f, 0.95f, 1};
    Color ground{0.35f, 0.40f, 0.45f, 1};
    Color tint = Color::White();
    Vec3 toSun{0, 1, 0};       // unit, from the eye toward the sun
    Color sunColor{0, 0, 0, 1}; // times the light's intensity; black without a sun
    Color haze{0.5f, 0.5f, 0.5f, 1};
    float hazeStrength = 0;    // 0 without fog
    float cloudCover = 0;
    float cloudDrift = 0.01f;
    float cloudScale = 1.6f;

    // The colour of the gradient toward `dir` (unit), tinted, without clouds and sun: what
    // the water mirrors.
    Color GradientToward(Vec3 dir) const;
};

// `sky` may be nullptr (then the gradient's defaults).
SkyLook SkyLookFor(const Material* sky, const FramePlan& plan, const CameraPass& pass);

} // namespace platform
