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

// Surfaces: texture × colour, lit (LIT) by ambient, one directional and up to 8 point
// lights, then linear fog. u_soft > 0 rounds untextured particles into soft spots.
// Sun, ambient and up to eight point lights: put in front of every fragment shader that lights.
inline constexpr const char* kSceneLighting = R"(
uniform vec3 u_ambient;
uniform vec3 u_sunDirection;
uniform vec3 u_sunColor;
uniform int u_pointCount;
uniform vec4 u_pointPosRange[8];
uniform vec3 u_pointColor[8];
vec3 SceneLight(vec3 n, vec3 worldPos) {
    vec3 light = u_ambient + u_sunColor * max(dot(n, -u_sunDirection), 0.0);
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
uniform vec4 u_fogColor;
uniform vec3 u_fogParams; // enabled, start, end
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
    if (u_fogParams.x > 0.5) {
        float dist = length(v_worldPos - u_cameraPos);
        float f = clamp((u_fogParams.z - dist) / max(u_fogParams.z - u_fogParams.y, 0.0001), 0.0, 1.0);
        color = mix(u_fogColor.rgb, color, f);
    }
    fragColor = vec4(color, base.a);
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

inline constexpr const char* kSkyFragment = R"(
in vec2 v_ndc;
uniform mat4 u_inverseViewProjection;
uniform vec4 u_skyColor;
uniform vec4 u_horizonColor;
uniform vec4 u_groundColor;
uniform vec4 u_tint;
out vec4 fragColor;
void main() {
    vec4 nearPoint = u_inverseViewProjection * vec4(v_ndc, -1.0, 1.0);
    vec4 farPoint = u_inverseViewProjection * vec4(v_ndc, 1.0, 1.0);
    vec3 dir = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
    float h = dir.y;
    vec3 c = h >= 0.0 ? mix(u_horizonColor.rgb, u_skyColor.rgb, sqrt(h))
                      : mix(u_horizonColor.rgb, u_groundColor.rgb, sqrt(-h));
    fragColor = vec4(c * u_tint.rgb, 1.0);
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
