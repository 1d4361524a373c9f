#include "platform/water/WaveLattice.h"

#include <cmath>

namespace platform {
namespace {

constexpr int kMaxSide = 16;

// Sine and cosine by a fixed sequence of float operations (Cody-Waite reduction to a quarter
// turn, then minimax polynomials; within 3e-7 of sin and cos up to 20,000 rad). The same bits
// on every machine, unlike the C library, which picks its code by processor; and written
// without branches or calls, so that a loop of them vectorises.
inline void SinCos(float x, float& s, float& c) {
    // Nearest quarter turn by truncation: nearbyint is a library call on baseline x86-64.
    const float turns = x * 0.636619772f;
    const int q = static_cast<int>(turns + (turns >= 0 ? 0.5f : -0.5f));
    const float quarters = static_cast<float>(q);
    float r = x - quarters * 1.5703125f;
    r -= quarters * 4.83751297e-4f;
    r -= quarters * 7.54978995e-8f;
    const float r2 = r * r;
    const float sr = r + r * r2 * (-1.6666654611e-1f + r2 * (8.3321608736e-3f + r2 * -1.9515295891e-4f));
    const float cr =
        1.0f - 0.5f * r2 +
        r2 * r2 * (4.166664568298827e-2f + r2 * (-1.388731625493765e-3f + r2 * 2.443315711809948e-5f));
    // The quadrant picks and signs the results by selects, not a switch: quadrants come in no
    // pattern, and mispredicted branches cost more than the polynomials.
    const bool odd = q & 1;
    const float a = odd ? cr : sr, b = odd ? sr : cr;
    s = (q & 2) ? -a : a;
    c = ((q + 1) & 2) ? -b : b;
}

// `Columns` known at compile time turns the short column loops into whole vector operations;
// 0 takes the count from `alongAtRunTime`.
template <int Columns>
void Lattice(const WaveSet& s, float t, float scale, float x0, float z0, float ax, float az, float bx,
             float bz, int across, int alongAtRunTime, float* heights, float* rises) {
    const int along = Columns ? Columns : alongAtRunTime;
    // Per wave, the phase of each row start and the turn of each column offset; every point is
    // then an angle sum of the two. The row start, row step and column step angles lie one
    // after the other, padded to whole 4-wide vectors, and become sines and cosines in one loop.
    const int waves = s.count < WaveSet::kMaxWaves ? s.count : WaveSet::kMaxWaves;
    constexpr int kAngles = 3 * WaveSet::kMaxWaves + 2;
    float angle[kAngles] = {}, sine[kAngles], cosine[kAngles];
    for (int w = 0; w < waves; ++w) {
        const Wave& wave = s.waves[w];
        angle[w] = wave.k * (wave.dirX * x0 + wave.dirZ * z0) - wave.omega * t + wave.phase;
        angle[waves + w] = wave.k * (wave.dirX * ax + wave.dirZ * az);
        angle[2 * waves + w] = wave.k * (wave.dirX * bx + wave.dirZ * bz);
    }
    const int angles = (3 * waves + 3) & ~3;
    for (int k = 0; k < angles; ++k) {
        SinCos(angle[k], sine[k], cosine[k]);
    }
    float rowSin[WaveSet::kMaxWaves][kMaxSide], rowCos[WaveSet::kMaxWaves][kMaxSide];
    float colSin[WaveSet::kMaxWaves][kMaxSide], colCos[WaveSet::kMaxWaves][kMaxSide];
    float amplitude[WaveSet::kMaxWaves], riseAmplitude[WaveSet::kMaxWaves];
    const int rows = across < kMaxSide ? across : kMaxSide;
    for (int w = 0; w < waves; ++w) {
        const float sa = sine[waves + w], ca = cosine[waves + w];
        const float sb = sine[2 * waves + w], cb = cosine[2 * waves + w];
        rowSin[w][0] = sine[w];
        rowCos[w][0] = cosine[w];
        for (int i = 1; i < rows; ++i) {
            rowSin[w][i] = rowSin[w][i - 1] * ca + rowCos[w][i - 1] * sa;
            rowCos[w][i] = rowCos[w][i - 1] * ca - rowSin[w][i - 1] * sa;
        }
        colSin[w][0] = 0;
        colCos[w][0] = 1;
        for (int j = 1; j < along; ++j) {
            colSin[w][j] = colSin[w][j - 1] * cb + colCos[w][j - 1] * sb;
            colCos[w][j] = colCos[w][j - 1] * cb - colSin[w][j - 1] * sb;
        }
        amplitude[w] = s.waves[w].amplitude * scale;
        riseAmplitude[w] = -amplitude[w] * s.waves[w].omega;
    }
    for (int i = 0; i < across; ++i) {
        if (i >= rows) {
            for (int j = 0; j < along; ++j) {
                WaveHeightAndRise(s, x0 + i * ax + j * bx, z0 + i * az + j * bz, t, scale,
                                  heights[i * along + j], rises[i * along + j]);
            }
            continue;
        }
        // Waves outside, columns inside: the column loop runs over contiguous floats and
        // vectorises.
        float h[kMaxSide] = {}, r[kMaxSide] = {};
        for (int w = 0; w < waves; ++w) {
            const float hs = amplitude[w] * rowSin[w][i], hc = amplitude[w] * rowCos[w][i];
            const float rs = riseAmplitude[w] * rowSin[w][i], rc = riseAmplitude[w] * rowCos[w][i];
            for (int j = 0; j < along; ++j) {
                h[j] += hs * colCos[w][j] + hc * colSin[w][j];
                r[j] += rc * colCos[w][j] - rs * colSin[w][j];
            }
        }
        for (int j = 0; j < along; ++j) {
            heights[i * along + j] = h[j];
            rises[i * along + j] = r[j];
        }
    }
}

} // namespace

void SampleWaveLattice(const WaveSet& s, float t, float scale, float x0, float z0, float ax, float az,
                       float bx, float bz, int across, int along, float* heights, float* rises) {
    if (along > kMaxSide) {
        // Past the buffers of Lattice: point by point.
        for (int i = 0; i < across; ++i) {
            for (int j = 0; j < along; ++j) {
                WaveHeightAndRise(s, x0 + i * ax + j * bx, z0 + i * az + j * bz, t, scale,
                                  heights[i * along + j], rises[i * along + j]);
            }
        }
    } else if (along == 4) {
        Lattice<4>(s, t, scale, x0, z0, ax, az, bx, bz, across, along, heights, rises);
    } else {
        Lattice<0>(s, t, scale, x0, z0, ax, az, bx, bz, across, along, heights, rises);
    }
}

} // namespace platform
