// An RGBA8 image in memory that the renderer uploads on first use and again whenever its
// version changes: sprite and font atlases, generated textures. The GPU copy is freed when
// the Texture2D goes away (see GpuToken).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/GpuToken.h"

namespace platform {

struct Texture2D {
    static constexpr const char* kAssetKind = "texture";

    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // width * height * 4, first row at the top
    uint32_t version = 1;      // bump after changing the pixels
    bool filterLinear = true;
    bool wrapRepeat = false;   // tile (materials on large surfaces) instead of clamping at the edges
    bool mipmaps = false;      // build mipmaps on upload (textures seen from afar)
    GpuToken gpuToken;         // the renderer's cache key; copies get their own
};

} // namespace platform
