/*
 * Repacks a bottom-up RGBA read-back into a tightly packed top-down RGB buffer and has
 * stb_image_write encode that to disk.
 */
#include "platform/host/Screenshot.h"

#include <cstring>

// Static, so that another part of the program bundling stb_image_write cannot clash with it.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace platform {

bool WritePngFromBottomUpRgba(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                              std::string& error) {
    if (path.empty()) {
        error = "screenshot: no file name given";
        return false;
    }
    // Checked before any pixel is touched, since the copy below trusts the size: a 2x2 picture
    // needs exactly 16 bytes. Widening before multiplying keeps large sizes from overflowing int.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "screenshot: " + std::to_string(rgba.size()) + " bytes do not make a " + std::to_string(width) +
                "x" + std::to_string(height) + " RGBA picture";
        return false;
    }
    const size_t w = static_cast<size_t>(width);
    std::vector<uint8_t> rgb(w * static_cast<size_t>(height) * 3);
    for (int row = 0; row < height; ++row) {
        // With height 3, target row 0 reads source row 2 and target row 2 reads source row 0.
        const uint8_t* source = rgba.data() + static_cast<size_t>(height - 1 - row) * w * 4;
        uint8_t* target = rgb.data() + static_cast<size_t>(row) * w * 3;
        for (size_t x = 0; x < w; ++x) {
            std::memcpy(target + x * 3, source + x * 4, 3);
        }
    }
    // The last argument is the row stride in bytes; rows carry no padding.
    if (stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) == 0) {
        error = "screenshot: could not write " + path;
        return false;
    }
    return true;
}

} // namespace platform
