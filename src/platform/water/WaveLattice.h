// The wave surface at many points of a horizontal lattice at once, for buoyancy: the points
// x0 + i·a + j·b (0 ≤ i < across, 0 ≤ j < along). Each wave's phase steps by a fixed angle
// along a and along b, so angle-sum steps give every point's sine and cosine from three sincos
// per wave instead of one per point. Agrees with WaveHeightAndRise to float rounding. CPU only;
// the renderer evaluates Waves.h per vertex.
#pragma once

#include "platform/water/Waves.h"

namespace platform {

// `heights` and `rises` hold across · along values, index i · along + j.
void SampleWaveLattice(const WaveSet& s, float t, float scale, float x0, float z0, float ax, float az,
                       float bx, float bz, int across, int along, float* heights, float* rises);

} // namespace platform
