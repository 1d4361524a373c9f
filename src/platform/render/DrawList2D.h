// What the interface draws in a frame, handed to the renderer after the 3D cameras: textured,
// coloured triangles in screen pixels (origin at the bottom left), in drawing order.
// Consecutive quads with the same texture and clip share one draw call.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vec2.h"
#include "platform/render/Texture2D.h"

namespace platform {

struct Vertex2D {
    float x, y; // screen pixels
    float u, v; // texture coordinates, v = 0 at the top of the texture
    uint8_t r, g, b, a;
};

struct ClipRect {
    float x = 0, y = 0, width = 0, height = 0; // pixels; width 0 means no clipping
    bool operator==(const ClipRect&) const = default;
};

struct DrawBatch2D {
    const Texture2D* texture = nullptr; // nullptr: plain colour
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    ClipRect clip;
};

class DrawList2D {
public:
    void Clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
    // Corners in the order bottom-left, bottom-right, top-right, top-left; uv likewise.
    void AddQuad(const Texture2D* texture, const Vec2 corners[4], const Vec2 uvs[4], Color color,
                 const ClipRect& clip = {}) {
        if (batches.empty() || batches.back().texture != texture || !(batches.back().clip == clip)) {
            batches.push_back({texture, static_cast<uint32_t>(indices.size()), 0, clip});
        }
        auto base = static_cast<uint32_t>(vertices.size());
        auto to8 = [](float c) { return static_cast<uint8_t>(c <= 0 ? 0 : c >= 1 ? 255 : c * 255.0f + 0.5f); };
        for (int i = 0; i < 4; ++i) {
            vertices.push_back({corners[i].x, corners[i].y, uvs[i].x, uvs[i].y, to8(color.r), to8(color.g),
                                to8(color.b), to8(color.a)});
        }
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) {
            indices.push_back(base + k);
        }
        batches.back().indexCount += 6;
    }

    std::vector<Vertex2D> vertices;
    std::vector<uint32_t> indices;
    std::vector<DrawBatch2D> batches;
};

// Something that draws on top of the 3D picture (the interface, debug read-outs).
class OverlayProducer {
public:
    virtual ~OverlayProducer() = default;
    // Appends this frame's overlay; `order` sorts producers (lower draws first).
    virtual void BuildOverlay(DrawList2D& list, int screenWidth, int screenHeight) = 0;
    virtual int OverlayOrder() const { return 0; }
};

} // namespace platform
