// The ocean surface as a pure function of place and time, h(x, z, t): a sum of a few sine
// waves with their own directions and lengths, times a scale (1 calm … 5 storm). The physics
// (buoyancy) and the renderer (the water's vertex shader) both evaluate it, so that what
// floats sits on what is drawn. Written to read one-to-one as GLSL: plain floats, one fixed
// array, sin/cos only, no tables. A shader twin takes the set as uniforms, e.g.
//     uniform vec4 uWaveA[6];  // dirX, dirZ, k, amplitude
//     uniform vec2 uWaveB[6];  // omega, phase
//     uniform int uWaveCount; uniform float uWaveTime, uWaveScale;
//     h += a * sin(k * dot(dir, p.xz) - omega * t + phase);
#pragma once

#include <cmath>

namespace platform {

struct Wave {
    float dirX = 0, dirZ = 1; // unit direction of travel on the water plane
    float k = 0;              // wavenumber 2π / wavelength, 1/m
    float amplitude = 0;      // m, at scale 1
    float omega = 0;          // rad/s; deep water gives sqrt(g k)
    float phase = 0;          // rad
};

struct WaveSet {
    static constexpr int kMaxWaves = 6;
    Wave waves[kMaxWaves];
    int count = 0;
};

// A deep-water wave travelling towards `directionDegrees` (0 is +z, 90 is +x).
inline Wave MakeWave(float directionDegrees, float wavelength, float amplitude, float phase) {
    const float radians = directionDegrees * 0.017453292519943295f;
    Wave w;
    w.dirX = std::sin(radians);
    w.dirZ = std::cos(radians);
    w.k = 6.283185307179586f / wavelength;
    w.amplitude = amplitude;
    w.omega = std::sqrt(9.81f * w.k);
    w.phase = phase;
    return w;
}

// Long swell with shorter waves across it. At scale 5 the steepest slope stays near 0.4,
// short of breaking, and the swell lifts and drops a ship by about 2 m. Chop shorter than
// about 8 m is left to the renderer's detail normals: a hull's sample points, a metre or two
// apart, would only turn it into noise in the forces.
inline WaveSet DefaultWaveSet() {
    WaveSet s;
    s.waves[0] = MakeWave(20.0f, 60.0f, 0.20f, 0.0f);
    s.waves[1] = MakeWave(-35.0f, 31.0f, 0.08f, 1.3f);
    s.waves[2] = MakeWave(75.0f, 17.0f, 0.05f, 2.9f);
    s.waves[3] = MakeWave(140.0f, 9.5f, 0.025f, 4.1f);
    s.count = 4;
    return s;
}

inline float WaveHeight(const WaveSet& s, float x, float z, float t, float scale) {
    float h = 0.0f;
    for (int i = 0; i < s.count && i < WaveSet::kMaxWaves; ++i) {
        const Wave& w = s.waves[i];
        h += w.amplitude * std::sin(w.k * (w.dirX * x + w.dirZ * z) - w.omega * t + w.phase);
    }
    return h * scale;
}

// The height and how fast it rises, ∂h/∂t: the water's own vertical speed there, which
// floating things are dragged along with rather than against.
inline void WaveHeightAndRise(const WaveSet& s, float x, float z, float t, float scale, float& height,
                              float& rise) {
    height = 0.0f;
    rise = 0.0f;
    for (int i = 0; i < s.count && i < WaveSet::kMaxWaves; ++i) {
        const Wave& w = s.waves[i];
        const float phase = w.k * (w.dirX * x + w.dirZ * z) - w.omega * t + w.phase;
        height += w.amplitude * std::sin(phase);
        rise -= w.amplitude * w.omega * std::cos(phase);
    }
    height *= scale;
    rise *= scale;
}

// The surface slope ∂h/∂x and ∂h/∂z; the unit normal is normalize(-dhdx, 1, -dhdz).
inline void WaveSlope(const WaveSet& s, float x, float z, float t, float scale, float& dhdx, float& dhdz) {
    dhdx = 0.0f;
    dhdz = 0.0f;
    for (int i = 0; i < s.count && i < WaveSet::kMaxWaves; ++i) {
        const Wave& w = s.waves[i];
        const float c = w.amplitude * w.k * std::cos(w.k * (w.dirX * x + w.dirZ * z) - w.omega * t + w.phase);
        dhdx += c * w.dirX;
        dhdz += c * w.dirZ;
    }
    dhdx *= scale;
    dhdz *= scale;
}

} // namespace platform
