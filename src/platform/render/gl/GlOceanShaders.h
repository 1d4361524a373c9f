// The ocean's shaders (OceanRenderer.h), in the GLSL subset of GlShaders.h. The wave sum is
// WaveHeight of water/Waves.h line for line, so the drawn water is the water things float on:
//   u_waveA[i] = (dirX, dirZ, k, amplitude), u_waveB[i] = (omega, phase, -, -).
#pragma once

namespace platform::glsl {

// Grid vertices are offsets from the grid's centre (u_gridOrigin.xz, near the camera, on a
// lattice); u_gridOrigin.y is the still water's level. Waves shorter than about six grid
// spacings are left out where the rings are coarse (u_lod: the finest spacing, and 1 / the
// distance where the spacing starts to double), so far rings do not alias.
inline constexpr const char* kOceanVertex = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_viewProjection;
uniform vec3 u_gridOrigin;
uniform vec2 u_lod;
uniform vec4 u_waveA[6];
uniform vec4 u_waveB[6];
uniform int u_waveCount;
uniform float u_waveTime;
uniform float u_waveScale;
out vec3 v_worldPos;
out float v_height;
void main() {
    vec2 p = u_gridOrigin.xz + a_position.xz;
    float ring = max(abs(a_position.x), abs(a_position.z));
    float spacing = u_lod.x * max(1.0, 2.0 * ring * u_lod.y);
    float h = 0.0;
    for (int i = 0; i < 6; ++i) {
        if (i >= u_waveCount) {
            break;
        }
        vec4 w = u_waveA[i];
        float kept = 1.0 - smoothstep(1.0471976, 2.0943951, w.z * spacing);
        h += kept * w.w * sin(w.z * (w.x * p.x + w.y * p.y) - u_waveB[i].x * u_waveTime + u_waveB[i].y);
    }
    h *= u_waveScale;
    v_height = h;
    v_worldPos = vec3(p.x, u_gridOrigin.y + h, p.y);
    gl_Position = u_viewProjection * vec4(v_worldPos, 1.0);
}
)";

// The normal again per pixel (WaveSlope of Waves.h), keeping the waves longer than a few
// pixels: deep colour lit by the sun and the lamps, lighter on the crests, the sky
// mirrored by a Fresnel term (so the water pales toward the horizon), the sun's glitter, fog.
// With u_debugHeight the colour is the drawn height instead: red and green its high and low
// bytes over ±u_debugRange m, blue 1.
inline constexpr const char* kOceanFragment = R"(
in vec3 v_worldPos;
in float v_height;
uniform vec4 u_waveA[6];
uniform vec4 u_waveB[6];
uniform int u_waveCount;
uniform float u_waveTime;
uniform float u_waveScale;
uniform float u_maxWaveHeight;
uniform vec3 u_cameraPos;
uniform vec4 u_fogColor;
uniform vec3 u_fogParams; // enabled, start, end
uniform vec4 u_deepColor;
uniform vec4 u_crestColor;
uniform float u_specular;
uniform vec3 u_skyZenith;
uniform vec3 u_skyHorizon;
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
    float footprint = max(length(dFdx(p)), length(dFdy(p)));
    vec2 slope = vec2(0.0);
    for (int i = 0; i < 6; ++i) {
        if (i >= u_waveCount) {
            break;
        }
        vec4 w = u_waveA[i];
        float kept = 1.0 - smoothstep(1.0471976, 2.0943951, w.z * footprint);
        if (kept > 0.0) {
            float phase = w.z * (w.x * p.x + w.y * p.y) - u_waveB[i].x * u_waveTime + u_waveB[i].y;
            slope += (kept * w.w * w.z * cos(phase)) * w.xy;
        }
    }
    slope *= u_waveScale;
    vec3 n = normalize(vec3(-slope.x, 1.0, -slope.y));

    vec3 toEye = u_cameraPos - v_worldPos;
    float dist = length(toEye);
    vec3 v = toEye / max(dist, 0.0001);
    vec3 toSun = -u_sunDirection;

    float crest = clamp(v_height / max(u_maxWaveHeight, 0.0001), -1.0, 1.0);
    vec3 body = mix(u_deepColor.rgb, u_crestColor.rgb, smoothstep(-0.2, 0.9, crest));
    vec3 light = SceneLight(n, v_worldPos);
    vec3 color = body * light;

    vec3 r = reflect(-v, n);
    vec3 sky = mix(u_skyHorizon, u_skyZenith, sqrt(clamp(r.y, 0.0, 1.0)));
    float facing = clamp(dot(n, v), 0.0, 1.0);
    float fresnel = 0.02 + 0.98 * pow(1.0 - facing, 5.0);
    color = mix(color, sky, fresnel);
    if (u_specular > 0.0) {
        vec3 hv = normalize(toSun + v);
        color += u_sunColor * (u_specular * 2.0 * pow(max(dot(n, hv), 0.0), 240.0));
    }

    if (u_fogParams.x > 0.5) {
        float f = clamp((u_fogParams.z - dist) / max(u_fogParams.z - u_fogParams.y, 0.0001), 0.0, 1.0);
        color = mix(u_fogColor.rgb, color, f);
    }
    fragColor = vec4(color, u_deepColor.a);
}
)";

} // namespace platform::glsl
