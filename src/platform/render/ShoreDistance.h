// How far the water is from land, on a coarse grid over the level: what the sea's shader
// reads for the band of foam along shores, rocks and quays. Baked once when the water starts,
// from the solids that do not move (colliders that are not triggers and have no Rigidbody
// above them) where they cut the water plane; a mesh counts where it is above the water, so
// an island's foot under the surface does not widen its shore.
//
//   ShoreDistanceMap map = BakeShoreDistance(FindObjectsOfType<Collider>(), seaLevel);
//   map.DistanceAt(x, z); // 0 on land and at its edge, growing outwards up to kMaxDistance
#pragma once

#include <vector>

#include "platform/render/Texture2D.h"

namespace platform {

class Collider;

struct ShoreDistanceMap {
    static constexpr float kMaxDistance = 8;   // m; farther water reads as this
    static constexpr int kMaxCells = 512;      // per side; a bigger level gets coarser cells
    static constexpr float kFinestCell = 0.75f; // m

    float originX = 0, originZ = 0; // the corner of cell (0, 0): the smallest x and z
    float cellSize = 1;
    int width = 0, height = 0;
    std::vector<float> distance; // m, row by row along x, rows along z

    bool empty() const { return width <= 0 || height <= 0; }
    // Of the cell holding (x, z); kMaxDistance outside the map.
    float DistanceAt(float x, float z) const;
    // One texel per cell, distance / kMaxDistance in red; row 0 at v = 0 is the smallest z.
    void FillTexture(Texture2D& texture) const;
};

// Empty when no static solid reaches the water at `waterLevel`.
ShoreDistanceMap BakeShoreDistance(const std::vector<Collider*>& colliders, float waterLevel);

} // namespace platform
