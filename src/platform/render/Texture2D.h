// An RGBA8 image in memory that the renderer uploads on first use and again whenever its
// version changes: sprite and font atlases, generated textures.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

struct Texture2D {
    static constexpr const char* kAssetKind = "texture";

    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // width * height * 4, first row at the top
    uint32_t version = 1;      // bump after changing the pixels
    bool filterLinear = true;
};

} // namespace platform
