// Writing a picture of the screen: OpenGL reads pixels bottom row first, images store the top
// row first, so rows are flipped on the way out. Alpha is dropped: a screenshot is opaque
// whatever alpha the renderer left in the frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// `rgba` holds width × height RGBA8 pixels, bottom row first. False with `error` set for a size
// that does not match the pixels or a file that cannot be written.
bool WritePngFromBottomUpRgba(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                              std::string& error);

} // namespace platform
