// Shader sources, written in the common subset of GLSL 3.30 core and GLSL ES 3.00: the
// renderer prepends "#version 330 core" or "#version 300 es" with precision statements, and
// "#define" lines for variants. Attribute locations are fixed here and in GlRenderer.cpp.
#pragma once

namespace platform::glsl {

// Meshes: per-vertex position, normal, uv, colour; per-instance model matrix, colour and
// normal matrix.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 i_model0;
layout(location = 5) in vec4 i_model1;
layout(location = 6) in vec4 i_model2;
layout(location = 7) in vec4 i_model3;
layout(location = 8) in vec4 i_color;
layout(location = 9) in vec3 i_normal0;
layout(location = 10) in vec3 i_normal1;
layout(location = 11) in vec3 i_normal2;
uniform mat4 u_viewProjection;
uniform vec4 u_uvScaleOffset;
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
    vec4 world = mat4(i_model0, i_model1, i_model2, i_model3) * vec4(a_position, 1.0);
    v_worldPos = world.xyz;
    v_normal = mat3(i_normal0, i_normal1, i_normal2) * a_normal;
    v_uv = a_uv * u_uvScaleOffset.xy + u_uvScaleOffset.zw;
    v_color = a_color * i_color;
    gl_Position = u_viewProjection * world;
}
)";

// Particles: vertices already in world space (camera-facing quads built on the CPU).
inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_viewProjection;
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_worldPos = a_position;
    v_normal = vec3(0.0, 1.0, 0.0);
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

// Smooth value noise over a plane, about one feature per unit: clouds and foam.
inline constexpr const char* kValueNoise = R"(
float ValueHash(vec2 p) {
    p = fract(p * vec2(0.1031, 0.1030));
    p += dot(p, p.yx + 33.33);
    return fract((p.x + p.y) * p.x);
}
float ValueNoise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(ValueHash(i), ValueHash(i + vec2(1.0, 0.0)), f.x),
               mix(ValueHash(i + vec2(0.0, 1.0)), ValueHash(i + vec2(1.0, 1.0)), f.x), f.y);
}
)";

// Colour grading: every scene fragment shader ends with tideGrade(color) so that one set of
// numbers (RenderSettings: exposure, contrast, saturation, tint, tone mapping) gives a scene
// its midday, storm or night look. The uniforms are set per program once per frame.
inline constexpr const char* kColorGrade = R"(
uniform vec4 u_grade;     // exposure, contrast, saturation, tone mapping (0 off … 1 full)
uniform vec3 u_gradeTint;
vec3 tideGrade(vec3 linearColor) {
    vec3 c = max(linearColor, vec3(0.0)) * (u_grade.x * u_gradeTint);
    if (u_grade.w > 0.0) {
        // A soft shoulder: highlights roll off instead of clipping; mid-tones stay near 1:1.
        vec3 t = c * (1.0 + c * 0.1) / (1.0 + c * 0.9);
        c = mix(c, t, u_grade.w);
    }
    float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
    c = mix(vec3(luma), c, u_grade.z);
    c = (c - 0.5) * u_grade.y + 0.5;
    return clamp(c, 0.0, 1.0);
}
)";

// Fog between the camera and a fragment: the share of the fragment's own colour that is left
// at `dist` metres. Linear from the start to the end distance, or, with a density, thick
// exponential-squared fog that hides the far scene and keeps the near one clear.
inline constexpr const char* kFog = R"(
uniform vec4 u_fogColor;
uniform vec4 u_fogParams; // enabled, start, end, density (0: linear)
vec3 tideFog(vec3 color, float dist) {
    if (u_fogParams.x < 0.5) {
        return color;
    }
    float keep;
    if (u_fogParams.w > 0.0) {
        float d = u_fogParams.w * dist;
        keep = exp(-d * d);
    } else {
        keep = clamp((u_fogParams.z - dist) / max(u_fogParams.z - u_fogParams.y, 0.0001), 0.0, 1.0);
    }
    return mix(u_fogColor.rgb, color, keep);
}
)";

// Surfaces: texture × colour, lit (LIT) by ambient, one directional and up to 8 point
// lights, then fog. u_soft > 0 rounds untextured particles into soft spots.
// Sun (with its shadow map), ambient and up to eight point lights: put in front of every
// fragment shader that lights.
inline constexpr const char* kSceneLighting = R"(
uniform vec3 u_ambient;
uniform vec3 u_sunDirection;
uniform vec3 u_sunColor;
uniform int u_pointCount;
uniform vec4 u_pointPosRange[8];
uniform vec3 u_pointColor[8];
uniform highp sampler2DShadow u_shadowMap;
uniform mat4 u_shadowMatrix;  // world to the map's [0, 1] cube
uniform vec4 u_shadowParams;  // this draw receives (0/1), texel size, taps (0, 1, 2), normal offset (m)
uniform vec4 u_shadowFade;    // the eye, the distance where the fade ends
// How much of the sun reaches this point: 0 in full shadow. Filtered taps on a compare-mode
// depth texture; the point is pushed along its normal to keep lit faces free of acne. Only
// programs built with SHADOW_TAPS (0 one tap, 1 four, 2 nine) sample the map at all: a
// software rasteriser runs both sides of a branch, so the others must not carry the taps.
float SceneShadow(vec3 worldPos, vec3 n) {
#ifndef SHADOW_TAPS
    return 1.0;
#else
    if (u_shadowParams.x < 0.5) {
        return 1.0;
    }
    vec3 c = (u_shadowMatrix * vec4(worldPos + n * u_shadowParams.w, 1.0)).xyz;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) {
        return 1.0;
    }
    float t = u_shadowParams.y;
    float s;
#if SHADOW_TAPS == 0
    s = texture(u_shadowMap, c);
#elif SHADOW_TAPS == 1
    s = 0.25 * (texture(u_shadowMap, c + vec3(-0.5 * t, -0.5 * t, 0.0)) +
                texture(u_shadowMap, c + vec3(0.5 * t, -0.5 * t, 0.0)) +
                texture(u_shadowMap, c + vec3(-0.5 * t, 0.5 * t, 0.0)) +
                texture(u_shadowMap, c + vec3(0.5 * t, 0.5 * t, 0.0)));
#else
    s = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            s += texture(u_shadowMap, c + vec3(float(x) * t, float(y) * t, 0.0));
        }
    }
    s /= 9.0;
#endif
    float dist = length(worldPos - u_shadowFade.xyz);
    return mix(s, 1.0, clamp((dist - 0.8 * u_shadowFade.w) / (0.2 * u_shadowFade.w), 0.0, 1.0));
#endif
}
vec3 SceneLight(vec3 n, vec3 worldPos) {
    float sun = max(dot(n, -u_sunDirection), 0.0);
    if (sun > 0.0) {
        sun *= SceneShadow(worldPos, n);
    }
    vec3 light = u_ambient + u_sunColor * sun;
    for (int i = 0; i < 8; ++i) {
        if (i >= u_pointCount) {
            break;
        }
        vec3 d = u_pointPosRange[i].xyz - worldPos;
        float dist = length(d);
        float att = clamp(1.0 - dist / u_pointPosRange[i].w, 0.0, 1.0);
        light += u_pointColor[i] * (max(dot(n, d / max(dist, 0.0001)), 0.0) * att * att);
    }
    return light;
}
)";

inline constexpr const char* kSurfaceFragment = R"(
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform vec3 u_cameraPos;
uniform float u_soft;
#ifdef LIT
uniform float u_specular;
#endif
out vec4 fragColor;
void main() {
    vec4 base = texture(u_texture, v_uv) * v_color;
    if (u_soft > 0.5) {
        vec2 d = v_uv * 2.0 - 1.0;
        base.a *= clamp(1.0 - dot(d, d), 0.0, 1.0);
    }
    vec3 color = base.rgb;
#ifdef LIT
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) {
        n = -n;
    }
    vec3 toSun = -u_sunDirection;
    vec3 light = SceneLight(n, v_worldPos);
    color = base.rgb * light;
    if (u_specular > 0.0) {
        vec3 h = normalize(toSun + normalize(u_cameraPos - v_worldPos));
        color += u_sunColor * (u_specular * pow(max(dot(n, h), 0.0), 48.0));
    }
#endif
    color = tideFog(color, length(v_worldPos - u_cameraPos));
    fragColor = vec4(tideGrade(color), base.a);
}
)";

// Sky: a full-screen triangle at the far plane; the colour follows the view direction.
inline constexpr const char* kSkyVertex = R"(
out vec2 v_ndc;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    v_ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The gradient (zenith, horizon, ground), a haze band at the horizon in the fog's colour so
// far geometry melts into the sky, clouds of value noise on a plane overhead that drift with
// u_time, and the sun's disc and glow (u_sunColor black: no sun). Clouds take their light
// from the sun's colour, so a dim storm sun greys them. u_tint multiplies all of it (night,
// storm). u_cloudParams: cover 0 … 1, octaves (2 cheap, 4 fine), drift m/s, scale.
inline constexpr const char* kSkyFragment = R"(
in vec2 v_ndc;
uniform mat4 u_inverseViewProjection;
uniform vec4 u_skyColor;
uniform vec4 u_horizonColor;
uniform vec4 u_groundColor;
uniform vec4 u_tint;
uniform vec4 u_hazeColor; // rgb, strength 0 … 1
uniform vec3 u_toSun;
uniform vec3 u_sunColor;
uniform vec4 u_cloudParams;
uniform float u_time;
out vec4 fragColor;
void main() {
    vec4 nearPoint = u_inverseViewProjection * vec4(v_ndc, -1.0, 1.0);
    vec4 farPoint = u_inverseViewProjection * vec4(v_ndc, 1.0, 1.0);
    vec3 dir = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
    float h = dir.y;
    vec3 c = h >= 0.0 ? mix(u_horizonColor.rgb, u_skyColor.rgb, sqrt(h))
                      : mix(u_horizonColor.rgb, u_groundColor.rgb, sqrt(-h));
    float mu = max(dot(dir, u_toSun), 0.0);
    float sunLight = max(max(u_sunColor.r, u_sunColor.g), u_sunColor.b);
    c += u_sunColor * (0.25 * pow(mu, 8.0) + 0.35 * pow(mu, 120.0));

    float cloud = 0.0;
    if (h > 0.0 && u_cloudParams.x > 0.0) {
        vec2 uv = dir.xz / (h + 0.08) * u_cloudParams.w + vec2(u_time * u_cloudParams.z, u_time * u_cloudParams.z * 0.4);
        float n = 0.0, amp = 0.5, sum = 0.0;
        for (int i = 0; i < 4; ++i) {
            if (float(i) >= u_cloudParams.y) {
                break;
            }
            n += amp * ValueNoise(uv);
            sum += amp;
            uv = uv * 2.03 + vec2(17.1, 9.3);
            amp *= 0.5;
        }
        n /= sum;
        float threshold = 1.0 - u_cloudParams.x;
        cloud = smoothstep(threshold - 0.05, threshold + 0.3, n) * smoothstep(0.0, 0.18, h);
        vec3 lit = mix(u_horizonColor.rgb, vec3(1.0), 0.55) * (0.6 + 0.4 * clamp(sunLight, 0.0, 1.0));
        vec3 shade = mix(lit * 0.78, lit, smoothstep(0.3, 0.9, n));
        shade += u_sunColor * (0.25 * pow(mu, 6.0));
        c = mix(c, shade, cloud * 0.9);
    }
    float disc = smoothstep(0.99975, 0.99988, mu);
    c += u_sunColor * (disc * 3.0 * (1.0 - cloud));

    float haze = u_hazeColor.a * exp(-abs(h) * 14.0);
    c = mix(c, u_hazeColor.rgb, haze);
    fragColor = vec4(tideGrade(c * u_tint.rgb), 1.0);
}
)";

// The interface overlay: screen pixels, origin bottom left.
inline constexpr const char* kOverlayVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screenSize;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position / u_screenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kOverlayFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 fragColor;
void main() {
    fragColor = texture(u_texture, v_uv) * v_color;
}
)";

// The sun's depth map: only depth is written.
inline constexpr const char* kShadowFragment = R"(
out vec4 fragColor;
void main() {
    fragColor = vec4(1.0);
}
)";

// The scene's target onto the screen: a full-screen triangle, stretched when the scene was
// drawn smaller; FXAA smooths edges along their direction when anti-aliasing has no samples.
inline constexpr const char* kPostVertex = R"(
out vec2 v_uv;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    v_uv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

inline constexpr const char* kPostFragment = R"(
in vec2 v_uv;
uniform sampler2D u_texture;
uniform vec3 u_post; // 1 / width, 1 / height of the scene target; FXAA on (0/1)
out vec4 fragColor;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    vec4 centre = texture(u_texture, v_uv);
    if (u_post.z < 0.5) {
        fragColor = vec4(centre.rgb, 1.0);
        return;
    }
    vec2 px = u_post.xy;
    float lNW = Luma(texture(u_texture, v_uv + vec2(-px.x, px.y)).rgb);
    float lNE = Luma(texture(u_texture, v_uv + vec2(px.x, px.y)).rgb);
    float lSW = Luma(texture(u_texture, v_uv + vec2(-px.x, -px.y)).rgb);
    float lSE = Luma(texture(u_texture, v_uv + vec2(px.x, -px.y)).rgb);
    float lM = Luma(centre.rgb);
    float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
    float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
    if (lMax - lMin < max(0.0312, lMax * 0.125)) {
        fragColor = vec4(centre.rgb, 1.0);
        return;
    }
    vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
    float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * px;
    vec3 a = 0.5 * (texture(u_texture, v_uv + dir * (1.0 / 3.0 - 0.5)).rgb +
                    texture(u_texture, v_uv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(u_texture, v_uv - dir * 0.5).rgb + texture(u_texture, v_uv + dir * 0.5).rgb);
    float lB = Luma(b);
    fragColor = vec4((lB < lMin || lB > lMax) ? a : b, 1.0);
}
)";

// What meshes are drawn with when their shader is broken: the instance colour, flat.
inline constexpr const char* kFallbackFragment = R"(
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
void main() {
    fragColor = vec4(v_color.rgb, 1.0);
}
)";

} // namespace platform::glsl
