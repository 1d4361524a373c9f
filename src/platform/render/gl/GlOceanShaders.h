// The ocean's shaders (OceanRenderer.h), in the GLSL subset of GlShaders.h. The wave sum is
// WaveHeight of water/Waves.h line for line, so the drawn water is the water things float on:
//   u_waveA[i] = (dirX, dirZ, k, amplitude), u_waveB[i] = (omega, phase, -, -).
#pragma once

namespace platform::glsl {

// The sky the water mirrors (its gradient and haze) and how much of it: a Fresnel term, so
// the water pales toward the horizon. Put in front of both of the sea's shaders.
inline constexpr const char* kOceanSky = R"(
uniform vec3 u_skyZenith;
uniform vec3 u_skyHorizon;
uniform vec4 u_skyHaze; // rgb (tinted), strength
vec4 SeaSky(vec3 n, vec3 v) {
    vec3 r = reflect(-v, n);
    float ry = max(r.y, 0.0);
    vec3 sky = mix(u_skyHorizon, u_skyZenith, sqrt(ry));
    sky = mix(sky, u_skyHaze.rgb, u_skyHaze.a * exp(-ry * 14.0));
    float grazing = 1.0 - clamp(dot(n, v), 0.0, 1.0);
    float g2 = grazing * grazing;
    return vec4(sky, min(0.02 + 0.98 * g2 * g2 * grazing, 0.92));
}
)";

// Grid vertices are offsets from the grid's centre (u_gridOrigin.xz, near the camera, on a
// lattice); u_gridOrigin.y is the still water's level. Waves shorter than about six grid
// spacings are left out where the rings are coarse (u_lod: the finest spacing, and 1 / the
// distance where the spacing starts to double), so far rings do not alias. The vertex also
// gives the slope of the first SEA_VERTEX_WAVES waves (those long against the cells of the
// rings this build draws, longest first) and the lamps' light: lamps light the water over
// metres, so the grid carries them and the pixels do not loop over them. Built with SEA_NEAR
// (cells short against every wave and no coarser than the shore map's) it also reads the
// distance to the shore and mirrors the sky, which turn little across such a cell.
//
// Both shaders are built with SEA_WAVES, the number of waves drawn: a software rasteriser
// runs every unrolled turn of a loop that breaks on a uniform, so the count is fixed per build.
inline constexpr const char* kOceanVertex = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_viewProjection;
uniform vec3 u_gridOrigin;
uniform vec2 u_lod;
uniform vec4 u_waveA[6];
uniform vec4 u_waveB[6];
uniform float u_waveTime;
uniform float u_waveScale;
uniform int u_pointCount;
uniform vec4 u_pointPosRange[8];
uniform vec3 u_pointColor[8];
out vec3 v_worldPos;
out float v_height;
out vec2 v_slope;
out vec3 v_lamps;
#ifdef SEA_NEAR
uniform sampler2D u_shore;
uniform vec4 u_shoreRect;
uniform vec4 u_shoreParams;
uniform vec3 u_cameraPos;
out float v_shore;
out vec4 v_skyFresnel; // the sky mirrored here, and how much of it
#endif
void main() {
    vec2 p = u_gridOrigin.xz + a_position.xz;
    float ring = max(abs(a_position.x), abs(a_position.z));
    float spacing = u_lod.x * max(1.0, 2.0 * ring * u_lod.y);
    float h = 0.0;
    vec2 slope = vec2(0.0);
    for (int i = 0; i < SEA_WAVES; ++i) {
        vec4 w = u_waveA[i];
        float kept = 1.0 - smoothstep(1.0471976, 2.0943951, w.z * spacing);
        float phase = w.z * (w.x * p.x + w.y * p.y) - u_waveB[i].x * u_waveTime + u_waveB[i].y;
        h += kept * w.w * sin(phase);
        if (i < SEA_VERTEX_WAVES) {
            slope += (w.w * w.z * cos(phase)) * w.xy;
        }
    }
    h *= u_waveScale;
    slope *= u_waveScale;
    v_height = h;
    v_slope = slope;
    v_worldPos = vec3(p.x, u_gridOrigin.y + h, p.y);

    vec3 n = normalize(vec3(-slope.x, 1.0, -slope.y));
    vec3 lamps = vec3(0.0);
    for (int i = 0; i < 8; ++i) {
        if (i >= u_pointCount) {
            break;
        }
        vec3 d = u_pointPosRange[i].xyz - v_worldPos;
        float dist = length(d);
        float att = clamp(1.0 - dist / u_pointPosRange[i].w, 0.0, 1.0);
        lamps += u_pointColor[i] * (max(dot(n, d / max(dist, 0.0001)), 0.0) * att * att);
    }
    v_lamps = lamps;
#ifdef SEA_NEAR
    // The near cells are no wider than the shore map's texels, so the distance to the land
    // between vertices is the map's own; outside it, or without one, the land is far.
    vec2 uv = (p - u_shoreRect.xy) * u_shoreRect.zw;
    bool onMap = u_shoreParams.x > 0.5 && uv.x > 0.0 && uv.y > 0.0 && uv.x < 1.0 && uv.y < 1.0;
    v_shore = onMap ? textureLod(u_shore, uv, 0.0).r * u_shoreParams.w : u_shoreParams.w;
    // So are the sky mirrored and the Fresnel term: both follow the normal and the view, which
    // turn little across such a cell.
    vec3 v = normalize(u_cameraPos - v_worldPos);
    v_skyFresnel = SeaSky(n, v);
#endif
    gl_Position = u_viewProjection * vec4(v_worldPos, 1.0);
}
)";

// Deep colour lit by the sun and the lamps, lighter on the crests, the sky mirrored by a
// Fresnel term (the sky's gradient and haze, so the water pales toward the horizon and meets
// it in the fog's colour), the sun's glint, white foam where the crests of a high sea break and
// in a band along the land (u_shore: distance to it / u_shoreParams.w over the rectangle
// u_shoreRect = origin x, z, 1 / size x, z), fog. The slope is the grid's for the waves it
// carries; the others are worked out again per pixel (WaveSlope of Waves.h), keeping the
// waves longer than a few pixels. u_seaDetail 0
// leaves out the noise that breaks the foam up; built with SEA_CHEAP (the low quality's sea)
// it also leaves out the broad glint and the foam bands that wash out from the shore. With
// u_debugHeight the colour is the drawn height instead: red and green its high and low bytes
// over ±u_debugRange m, blue 1.
inline constexpr const char* kOceanFragment = R"(
in vec3 v_worldPos;
in float v_height;
in vec2 v_slope;
in vec3 v_lamps;
#ifdef SEA_NEAR
in float v_shore;
in vec4 v_skyFresnel;
#endif
uniform vec4 u_waveA[6];
uniform vec4 u_waveB[6];
uniform float u_waveTime;
uniform float u_waveScale;
uniform float u_maxWaveHeight;
uniform vec3 u_cameraPos;
uniform vec4 u_deepColor;
uniform vec4 u_crestColor;
uniform float u_specular;
uniform sampler2D u_shore;
uniform vec4 u_shoreRect;
uniform vec4 u_shoreParams; // enabled, foam band m, foam amount, distance of a texel value of 1
uniform float u_crestFoam;  // 0 … 1: how much of the crests break into foam
uniform int u_seaDetail;
uniform int u_debugHeight;
uniform float u_debugRange;
out vec4 fragColor;
void main() {
    if (u_debugHeight != 0) {
        float e = clamp(0.5 + v_worldPos.y / (2.0 * u_debugRange), 0.0, 1.0) * 255.0;
        float high = floor(e);
        fragColor = vec4(high / 255.0, e - high, 1.0, 1.0);
        return;
    }
    vec2 p = v_worldPos.xz;
    vec2 slope = v_slope;
#if SEA_VERTEX_WAVES < SEA_WAVES
    float footprint = max(length(dFdx(p)), length(dFdy(p)));
    vec2 fine = vec2(0.0);
    for (int i = SEA_VERTEX_WAVES; i < SEA_WAVES; ++i) {
        vec4 w = u_waveA[i];
        float kept = 1.0 - smoothstep(1.0471976, 2.0943951, w.z * footprint);
        float phase = w.z * (w.x * p.x + w.y * p.y) - u_waveB[i].x * u_waveTime + u_waveB[i].y;
        fine += (kept * w.w * w.z * cos(phase)) * w.xy;
    }
    slope += fine * u_waveScale;
#endif
    vec3 n = normalize(vec3(-slope.x, 1.0, -slope.y));

    vec3 toEye = u_cameraPos - v_worldPos;
    float dist = length(toEye);
    vec3 v = toEye / max(dist, 0.0001);
    vec3 toSun = -u_sunDirection;

    float crest = clamp(v_height / max(u_maxWaveHeight, 0.0001), -1.0, 1.0);
    vec3 body = mix(u_deepColor.rgb, u_crestColor.rgb, smoothstep(-0.2, 0.9, crest));
    float sun = max(dot(n, toSun), 0.0);
    sun *= SceneShadow(v_worldPos, n);
    vec3 color = body * (u_ambient + u_sunColor * sun + v_lamps);

#ifdef SEA_NEAR
    vec4 skyFresnel = v_skyFresnel;
#else
    vec4 skyFresnel = SeaSky(n, v);
#endif
    color = mix(color, skyFresnel.rgb, skyFresnel.a);
    if (u_specular > 0.0) {
        vec3 hv = normalize(toSun + v);
        float nh = max(dot(n, hv), 0.0);
        // nh^400 from nh^40 by squaring: one power instead of two.
        float broad = pow(nh, 40.0);
        float b2 = broad * broad;
        float b8 = b2 * b2;
        b8 *= b8;
#ifdef SEA_CHEAP
        color += u_sunColor * (u_specular * 2.5 * b8 * b2);
#else
        color += u_sunColor * (u_specular * (2.5 * b8 * b2 + 0.12 * broad));
#endif
    }

    // Foam: white lit like the water (so it greys at night and in a storm), broken up by
    // noise that drifts with the waves.
    float foam = 0.0;
    float breakup = 0.75;
#ifndef SEA_CHEAP
    if (u_seaDetail > 0) {
        vec2 q = p * 0.7 + vec2(u_waveTime * 0.21, u_waveTime * 0.13);
        breakup = 0.6 * ValueNoise(q) + 0.4 * ValueNoise(q * 2.7 + vec2(3.1, 7.7));
    }
#endif
    if (u_crestFoam > 0.0) {
        float steep = length(slope);
        float c = crest + 0.45 * steep;
        foam = u_crestFoam * smoothstep(0.5, 0.85, c) * smoothstep(0.45, 0.62, breakup + 0.2 * c);
    }
#ifdef SEA_NEAR
    float shore = v_shore; // m to the land; far: none near
#else
    float shore = u_shoreParams.w;
    vec2 uv = (p - u_shoreRect.xy) * u_shoreRect.zw;
    if (u_shoreParams.x > 0.5 && uv.x > 0.0 && uv.y > 0.0 && uv.x < 1.0 && uv.y < 1.0) {
        shore = texture(u_shore, uv).r * u_shoreParams.w;
    }
#endif
    {
        // The noise wobbles the coast so the coarse texels do not show as steps.
        float d = max(shore + (breakup - 0.75) * 1.2, 0.0);
        float edge = 1.0 - smoothstep(0.2, 0.9, d);
#ifdef SEA_CHEAP
        float s = edge; // the white line at the land, without the bands that wash out from it
#else
        float band = 1.0 - smoothstep(0.0, u_shoreParams.y, d);
        float lines = 0.5 + 0.5 * sin(d * 3.2 - u_waveTime * 1.7 + breakup * 2.0);
        float s = max(edge, band * band * smoothstep(0.35, 0.75, lines * 0.7 + breakup * 0.5));
#endif
        foam = max(foam, u_shoreParams.z * s);
    }
    if (foam > 0.0) {
        vec3 foamLit = vec3(0.92, 0.95, 0.97) * (u_ambient * 1.3 + u_sunColor * max(toSun.y, 0.0) * 0.8);
        color = mix(color, foamLit, clamp(foam, 0.0, 1.0) * 0.9);
    }

    color = tideFog(color, dist);
    fragColor = vec4(tideGrade(color), u_deepColor.a);
}
)";

} // namespace platform::glsl
