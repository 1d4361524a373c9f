// An RGBA8 image in memory that the renderer uploads on first use and again whenever its
// version changes: sprite and font atlases, generated textures. The GPU copy is freed when
// the Texture2D goes away (see GpuToken).
//
// A texture whose pixels cost real work, or that a run may never draw (the sprite atlas of a
// headless run), can be made with its size and a `painter` instead of its pixels: whoever needs
// the pixels calls EnsurePixels() first. With `dropAfterUpload` the painter is kept and the
// renderer frees the pixels once they are on the GPU (they are painted again should it need
// them again), so the image is not held twice.
#pragma once

#include <cstdint>
#include <functional>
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
    std::function<void(Texture2D&)> painter; // fills rgba; see above
    bool dropAfterUpload = false;

    bool hasPixels() const { return !rgba.empty(); }
    void EnsurePixels() {
        if (painter && rgba.empty()) {
            painter(*this);
            if (!dropAfterUpload) {
                painter = nullptr;
            }
        }
    }
    // Called by the renderer once the pixels are uploaded.
    void Uploaded() {
        if (painter && dropAfterUpload) {
            std::vector<uint8_t>().swap(rgba);
        }
    }
};

} // namespace platform
