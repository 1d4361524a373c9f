/*
 * Computes every pixel on the CPU from hashed integers, so the same arguments give the same
 * picture. Blank allocates a square texture of a clamped size, the generators loop over its pixels
 * and work out a brightness from Random, Noise and Fractal, and Put rounds the result into bytes.
 * No state is kept between calls.
 */
#include "platform/render/ProceduralTextures.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace ProceduralTextures {

namespace {

// Each xor-shift and each multiplication by an odd constant can be undone modulo 2^32, so
// different inputs give different outputs; zero stays zero.
uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Keeps the low 24 bits, which a float holds exactly, so the result runs from 0 to 1 with both
// ends possible.
float Random(uint32_t a, uint32_t b, uint32_t seed) {
    return (Hash(a * 73856093U ^ b * 19349663U ^ Hash(seed)) & 0xffffff) / float(0xffffff);
}

// Value noise that wraps every `period` cells, so textures built from it tile.
float Noise(float x, float y, int period, uint32_t seed) {
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    // Smoothstep flattens the slope at the lattice points, which hides the cell borders: 0.25
    // becomes 0.0625 * 2.5 = 0.156.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    // The second modulo brings negative cells into range: with a period of 8, cell -1 reads cell 7
    // and cell 8 reads cell 0.
    auto at = [&](int i, int j) {
        return Random(static_cast<uint32_t>(((i % period) + period) % period),
                      static_cast<uint32_t>(((j % period) + period) % period), seed);
    };
    float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Noise of a few octaves over a square of `size` pixels, tiling.
float Fractal(int px, int py, int size, int cells, uint32_t seed) {
    // Dividing by the summed weights (1 + 0.5 + 0.25 = 1.75) keeps the result within 0 to 1. Each
    // octave's period equals its cell count across the square, so the last cell joins the first.
    float sum = 0, weight = 0, amp = 1;
    for (int o = 0; o < 3; ++o) {
        int period = cells << o;
        sum += amp * Noise(px * period / float(size), py * period / float(size), period, seed + o);
        weight += amp;
        amp *= 0.5f;
    }
    return sum / weight;
}

// The size is clamped to 8 to 1024, so callers must loop over t.width and not over the size they
// were given.
Texture2D Blank(int size) {
    Texture2D t;
    t.width = t.height = std::clamp(size, 8, 1024);
    t.rgba.assign(static_cast<size_t>(t.width) * t.height * 4, 255);
    t.wrapRepeat = true;
    t.mipmaps = true;
    return t;
}

// Clamps before scaling, so a brightness of 1.05 stores 255 instead of wrapping round the byte;
// the added 0.5 rounds to nearest.
void Put(Texture2D& t, int x, int y, float r, float g, float b) {
    uint8_t* p = &t.rgba[(static_cast<size_t>(y) * t.width + x) * 4];
    p[0] = static_cast<uint8_t>(std::clamp(r, 0.0f, 1.0f) * 255 + 0.5f);
    p[1] = static_cast<uint8_t>(std::clamp(g, 0.0f, 1.0f) * 255 + 0.5f);
    p[2] = static_cast<uint8_t>(std::clamp(b, 0.0f, 1.0f) * 255 + 0.5f);
    p[3] = 255;
}

} // namespace

Texture2D Planks(int size, int boards, uint32_t seed) {
    Texture2D t = Blank(size);
    const int n = t.width;
    // Keeps a board at least 4 pixels wide. Blank returns at least 8 pixels, so the upper limit n
    // / 4 is never below the lower one.
    boards = std::clamp(boards, 1, n / 4);
    const float boardWidth = n / float(boards);
    for (int y = 0; y < n; ++y) {
        // With 128 pixels and 8 boards a board is 16 wide, so y = 40 falls 8 pixels into board 2.
        // The min guards the last rows against rounding in the division.
        const int board = std::min(boards - 1, static_cast<int>(y / boardWidth));
        const float across = y - board * boardWidth; // pixels into the board
        // Each board has its butt joint somewhere else along u.
        const int joint = static_cast<int>(Random(board, 7, seed) * n);
        const float tone = 0.86f + 0.12f * Random(board, 3, seed);
        for (int x = 0; x < n; ++x) {
            // Eight cells span the whole width while nearly one cell passes per pixel across the
            // board, which draws the noise out into streaks along u.
            float grain = Noise(x * 8.0f / n, across * 0.9f + board * 5.0f, 8, seed);
            float v = tone * (0.9f + 0.1f * grain) * (0.94f + 0.06f * Fractal(x, y, n, 4, seed + 9));
            // The joint is one column wide, and a joint equal to n folds onto column 0.
            if (across < 1.2f || std::abs(((x - joint) % n + n) % n) < 1) {
                v *= 0.55f; // caulked seam
            }
            Put(t, x, y, v, v * 0.97f, v * 0.93f);
        }
    }
    return t;
}

Texture2D Plates(int size, int plates, uint32_t seed) {
    Texture2D t = Blank(size);
    const int n = t.width;
    plates = std::clamp(plates, 1, n / 8);
    const float plate = n / float(plates);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            float px = std::fmod(x, plate), py = std::fmod(y, plate);
            int cx = static_cast<int>(x / plate), cy = static_cast<int>(y / plate);
            float v = 0.9f + 0.06f * Random(cx, cy, seed) + 0.06f * (Fractal(x, y, n, 4, seed) - 0.5f);
            // Distance to the nearest plate border. In a 64-pixel plate px = 0 gives 0 (seam),
            // while 1 and 63 both give 1 (lip), so a dark line lies between two light ones.
            float edge = std::min(std::min(px, plate - px), std::min(py, plate - py));
            if (edge < 1.0f) {
                v *= 0.6f; // weld seam
            } else if (edge < 2.0f) {
                v *= 1.05f; // the seam's raised lip catches the light
            }
            // Rivets along the seams.
            float along = std::fmod(std::max(px, py), plate / 8);
            if (edge > 2.5f && edge < 4.5f && std::fabs(along - plate / 16) < 1.0f) {
                v *= 0.78f;
            }
            Put(t, x, y, v, v, v);
        }
    }
    return t;
}

Texture2D Wear(int size, uint32_t seed) {
    Texture2D t = Blank(size);
    const int n = t.width;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            float blotch = Fractal(x, y, n, 3, seed);
            float v = 0.93f + 0.07f * blotch;
            if (blotch < 0.35f) {
                // The darkening starts from zero at the threshold, so a patch has no hard rim; a
                // blotch of 0.15 loses 0.2.
                v -= (0.35f - blotch) * 1.0f; // paint worn through
            }
            // Fine scratches, mostly horizontal, as fenders and lines leave them.
            float scratch = Noise(x * 16.0f / n, y * 64.0f / n, 64, seed + 5);
            if (scratch > 0.9f) {
                v -= (scratch - 0.9f) * 0.8f;
            }
            Put(t, x, y, v, v, v);
        }
    }
    return t;
}

} // namespace ProceduralTextures

} // namespace platform
