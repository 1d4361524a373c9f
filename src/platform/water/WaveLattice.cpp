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

// Waves lie in vector lanes (`Lanes`, 4 or 8, missing waves with zero amplitude), so that the
// angle-sum steps of all waves are one vector operation each. `Columns` known at compile time
// turns the short column loops into whole vector operations; 0 takes `alongAtRunTime`.
template <int Lanes, int Columns>
void Lattice(const WaveSet& s, float t, float scale, float x0, float z0, float ax, float az, float bx,
             float bz, int across, int alongAtRunTime, float* heights, float* rises) {
    const int along = Columns ? Columns : alongAtRunTime;
    const int waves = s.count < Lanes ? s.count : Lanes;
    // The row start, row step and column step angles of each wave, then their sines and cosines
    // in one vectorised loop.
    float angle[3 * Lanes] = {}, sine[3 * Lanes], cosine[3 * Lanes];
    float amplitude[Lanes] = {}, riseAmplitude[Lanes] = {};
    for (int w = 0; w < waves; ++w) {
        const Wave& wave = s.waves[w];
        angle[w] = wave.k * (wave.dirX * x0 + wave.dirZ * z0) - wave.omega * t + wave.phase;
        angle[Lanes + w] = wave.k * (wave.dirX * ax + wave.dirZ * az);
        angle[2 * Lanes + w] = wave.k * (wave.dirX * bx + wave.dirZ * bz);
        amplitude[w] = wave.amplitude * scale;
        riseAmplitude[w] = -amplitude[w] * wave.omega;
    }
    for (int k = 0; k < 3 * Lanes; ++k) {
        SinCos(angle[k], sine[k], cosine[k]);
    }
    const float* stepASin = sine + Lanes;
    const float* stepACos = cosine + Lanes;
    const float* stepBSin = sine + 2 * Lanes;
    const float* stepBCos = cosine + 2 * Lanes;

    // Column turns j·b per wave, then laid out per wave for the column loop below.
    float colSinJW[kMaxSide][Lanes], colCosJW[kMaxSide][Lanes];
    for (int w = 0; w < Lanes; ++w) {
        colSinJW[0][w] = 0;
        colCosJW[0][w] = 1;
    }
    for (int j = 1; j < along; ++j) {
        for (int w = 0; w < Lanes; ++w) {
            colSinJW[j][w] = colSinJW[j - 1][w] * stepBCos[w] + colCosJW[j - 1][w] * stepBSin[w];
            colCosJW[j][w] = colCosJW[j - 1][w] * stepBCos[w] - colSinJW[j - 1][w] * stepBSin[w];
        }
    }
    float colSin[Lanes][kMaxSide], colCos[Lanes][kMaxSide];
    for (int j = 0; j < along; ++j) {
        for (int w = 0; w < Lanes; ++w) {
            colSin[w][j] = colSinJW[j][w];
            colCos[w][j] = colCosJW[j][w];
        }
    }

    float rowSin[Lanes], rowCos[Lanes];
    for (int w = 0; w < Lanes; ++w) {
        rowSin[w] = sine[w];
        rowCos[w] = cosine[w];
    }
    for (int i = 0; i < across; ++i) {
        float hs[Lanes], hc[Lanes], rs[Lanes], rc[Lanes];
        for (int w = 0; w < Lanes; ++w) {
            hs[w] = amplitude[w] * rowSin[w];
            hc[w] = amplitude[w] * rowCos[w];
            rs[w] = riseAmplitude[w] * rowSin[w];
            rc[w] = riseAmplitude[w] * rowCos[w];
        }
        // Waves outside, columns inside: the column loop runs over contiguous floats.
        float h[kMaxSide] = {}, r[kMaxSide] = {};
        for (int w = 0; w < waves; ++w) {
            for (int j = 0; j < along; ++j) {
                h[j] += hs[w] * colCos[w][j] + hc[w] * colSin[w][j];
                r[j] += rc[w] * colCos[w][j] - rs[w] * colSin[w][j];
            }
        }
        for (int j = 0; j < along; ++j) {
            heights[i * along + j] = h[j];
            rises[i * along + j] = r[j];
        }
        for (int w = 0; w < Lanes; ++w) {
            const float next = rowSin[w] * stepACos[w] + rowCos[w] * stepASin[w];
            rowCos[w] = rowCos[w] * stepACos[w] - rowSin[w] * stepASin[w];
            rowSin[w] = next;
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
    } else if (s.count <= 4 && along == 4) {
        Lattice<4, 4>(s, t, scale, x0, z0, ax, az, bx, bz, across, along, heights, rises);
    } else if (s.count <= 4) {
        Lattice<4, 0>(s, t, scale, x0, z0, ax, az, bx, bz, across, along, heights, rises);
    } else {
        Lattice<8, 0>(s, t, scale, x0, z0, ax, az, bx, bz, across, along, heights, rises);
    }
}

} // namespace platform
